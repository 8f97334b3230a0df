// The ad test screen in a window: the simulated networks' banner and interstitial on
// screen, ended by the player's buttons with the networks' matching result.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/TulvaneSDK.h"
#include "app/WindowAds.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/engine/AdOverlay.h"
#include "render/RenderFixture.h"

namespace {

using kbtest::pixel;
using nlohmann::json;

class WindowAds : public kbtest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Quick loads; no video ads, so the interstitial is the only full-screen ad.
    ASSERT_EQ(
        nets().configure({{"primary",
                           {{"banner", {{"fill", true}, {"latency", 0.1}}},
                            {"interstitial", {{"fill", true}, {"latency", 0.1}}},
                            {"rewarded", {{"fill", true}, {"latency", 0.1}}}}},
                          {"video", {{"ready", {{"video", false}, {"rewardedVideo", false}}}}}}),
        "");
    ads.begin();
    ASSERT_EQ(t.load("Splash"), "");
    t.run(0.5);
    ASSERT_EQ(t.load("TulvaneSDK"), "");
    t.run(0.5);
    ads.sync();
    ASSERT_TRUE(TulvaneSDK::instance);
  }
  kb::adnet::SimulatedAdNetworks& nets() { return *kb::adnet::simulated_networks(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      t.step();
      ads.sync();
      kb::ad_overlay().tick(1.0f / 60);
    }
  }
  void tap(kb::Rect r) {
    kb::ad_overlay().handle_pointer({kb::PointerEvent::Kind::Down, 1, r.center(), {}});
    kb::ad_overlay().handle_pointer({kb::PointerEvent::Kind::Up, 1, r.center(), {}});
  }
  kbtest::TestEngine t;
  kb::app::WindowAds ads;
};

TEST_F(WindowAds, InterstitialCoversTheTestScreenUntilThePlayerClosesIt) {
  kb::render::Pixels before = shoot(t.engine());
  t->call_method(t.find("Canvas")->get_component(*kb::TypeRegistry::find("Testing")), "AdBeforeGP");
  frames(2);
  const kb::AdOverlayState& overlay = kb::ad_overlay();
  ASSERT_TRUE(overlay.fullscreen.active);
  EXPECT_EQ(overlay.fullscreen.format, "interstitial");
  EXPECT_EQ(nets().state_json()["showing"],
            (json{{"network", "primary"}, {"format", "interstitial"}}));

  kb::render::Pixels shown = shoot(t.engine());
  EXPECT_TRUE(kbtest::yellowish(pixel(shown, 40, 40))) << "marked as a test advertisement";
  int changed = 0;
  for (int y = 0; y < 720; y += 9)
    for (int x = 0; x < 1280; x += 9)
      changed += kbtest::brightness(pixel(shown, x, y)) != kbtest::brightness(pixel(before, x, y));
  EXPECT_GT(changed, 80 * 140 * 3 / 4) << "the ad covers the screen";

  // The simulated player waits in a window: the ad stays until the player closes it,
  // which the close button allows after its countdown.
  frames(120);
  ASSERT_TRUE(overlay.fullscreen.active);
  tap(kb::AdOverlayState::close_rect());
  EXPECT_TRUE(overlay.fullscreen.active) << "still counting down";
  frames(200);
  tap(kb::AdOverlayState::close_rect());
  EXPECT_FALSE(overlay.fullscreen.active);
  frames(2);
  json state = nets().state_json();
  EXPECT_EQ(state["showing"], nullptr);
  // The splash's banner, then the interstitial.
  ASSERT_EQ(state["shows"].size(), 2u);
  EXPECT_EQ(state["shows"][0]["format"], "banner");
  EXPECT_EQ(state["shows"][1]["ended"], "close");
  EXPECT_EQ(state["interstitial"], "closed");
  EXPECT_FALSE(kb::ad_overlay().fullscreen.active);
}

// The close countdown runs on real time: a paused game (time scale 0, as under the pause
// panel that asks for the interstitial) does not hold it, on screen or in a headless
// screenshot, which syncs a fresh overlay from the networks.
TEST_F(WindowAds, TheCloseCountdownRunsWhileTheGameIsPaused) {
  t->set_time_scale(0);
  t->call_method(t.find("Canvas")->get_component(*kb::TypeRegistry::find("Testing")), "AdBeforeGP");
  frames(2);
  const kb::AdOverlayState& overlay = kb::ad_overlay();
  ASSERT_TRUE(overlay.fullscreen.active);
  EXPECT_GT(overlay.fullscreen.countdown, 4.9f);
  frames(180);
  EXPECT_NEAR(overlay.fullscreen.countdown, 2, 0.1f);
  kb::app::WindowAds fresh;
  fresh.sync();
  EXPECT_NEAR(kb::ad_overlay().fullscreen.countdown, 2, 0.1f);
  frames(130);
  EXPECT_TRUE(kb::ad_overlay().close_available());
}

TEST_F(WindowAds, BannerShowsAtItsAnchorAndGoesWhenHidden) {
  t->call_method(t.find("Canvas")->get_component(*kb::TypeRegistry::find("Testing")), "ShowBanner");
  frames(30);
  const kb::AdOverlayState& overlay = kb::ad_overlay();
  ASSERT_TRUE(overlay.banner.visible);
  json banner = nets().state_json()["banner"];
  EXPECT_EQ(overlay.banner.position, banner["position"].get<int>());
  kb::render::Pixels p = shoot(t.engine());
  kb::Rect strip = overlay.banner_rect();
  EXPECT_TRUE(kbtest::yellowish(pixel(p, strip.x + 1, strip.y + strip.h / 2)));
  t->call_method(t.find("Canvas")->get_component(*kb::TypeRegistry::find("Testing")), "HidBanner");
  frames(2);
  EXPECT_FALSE(overlay.banner.visible);
}

}  // namespace
