// The on-screen ad state the ad code fills and the window shows: where the banner
// sits, and how the player's presses end a full-screen ad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/engine/AdOverlay.h"

namespace {

using kb::AdOverlayState;
using kb::PointerEvent;

struct BannerCase {
  int position;
  bool smart;
  kb::Rect expected;
};

TEST(AdBanner, SitsAtItsAnchorWithItsSize) {
  // The expected values fit a 1280 by 720 screen. Position 1 has x = (1280 - 640) / 2 = 320 and y
  // = 720 - 100 = 620; position 6 is centred both ways, with y = (720 - 100) / 2 = 310. A smart
  // banner takes the full width and is 64 high, so at position 1 its y is 720 - 64 = 656.
  const std::vector<BannerCase> cases = {
      {0, false, {320, 0, 640, 100}},   {1, false, {320, 620, 640, 100}},
      {2, false, {0, 0, 640, 100}},     {3, false, {640, 0, 640, 100}},
      {4, false, {0, 620, 640, 100}},   {5, false, {640, 620, 640, 100}},
      {6, false, {320, 310, 640, 100}}, {1, true, {0, 656, 1280, 64}},
  };
  for (const auto& c : cases) {
    AdOverlayState s;
    s.banner.position = c.position;
    s.banner.smart = c.smart;
    kb::Rect r = s.banner_rect();
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.position;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.position;
    EXPECT_FLOAT_EQ(r.w, c.expected.w) << c.position;
    EXPECT_FLOAT_EQ(r.h, c.expected.h) << c.position;
  }
}

class AdFullscreen : public ::testing::Test {
 protected:
  // A length of 0 means the ad does not finish by time; the close test ticks past 5 seconds and
  // still has to close it by hand.
  void show(float countdown, float length, bool skippable) {
    kb::AdFullscreenView v;
    v.format = "interstitial";
    v.countdown = countdown;
    v.length = length;
    v.skippable = skippable;
    v.end = [this](const std::string& how) { ended.push_back(how); };
    s.show_fullscreen(v);
  }
  // Down and up share one pointer id and one point, so the press starts and ends on the same
  // button.
  void tap(kb::Rect r) {
    s.handle_pointer({PointerEvent::Kind::Down, 1, r.center(), {}});
    s.handle_pointer({PointerEvent::Kind::Up, 1, r.center(), {}});
  }
  AdOverlayState s;
  std::vector<std::string> ended;
};

TEST_F(AdFullscreen, CloseWorksOnlyAfterTheCountdownAndEndsTheAdOnce) {
  show(5, 0, false);
  EXPECT_TRUE(s.handle_pointer({PointerEvent::Kind::Down, 0, {10, 10}, {}}))
      << "the ad takes every pointer while it shows";
  // A tap during the countdown is dropped, not kept for later: the ad is still there when the
  // countdown ends.
  tap(AdOverlayState::close_rect());
  EXPECT_TRUE(ended.empty());
  EXPECT_TRUE(s.fullscreen.active);
  // 4.9 of the 5 seconds leave the button shut, and 0.2 more bring the total to 5.1 and open it.
  s.tick(4.9f);
  EXPECT_FALSE(s.close_available());
  s.tick(0.2f);
  EXPECT_TRUE(s.close_available());
  tap(AdOverlayState::skip_rect());  // no skip button on this ad
  EXPECT_TRUE(ended.empty());
  tap(AdOverlayState::close_rect());
  EXPECT_EQ(ended, std::vector<std::string>{"close"});
  EXPECT_FALSE(s.fullscreen.active);
  // The same spot is tapped again after the ad has gone; a second call of the end callback would
  // show up as a second entry.
  tap(AdOverlayState::close_rect());
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_FALSE(s.handle_pointer({PointerEvent::Kind::Down, 0, {10, 10}, {}}));
}

TEST_F(AdFullscreen, PressThatLeavesTheButtonDoesNotCount) {
  show(0, 0, true);
  s.handle_pointer({PointerEvent::Kind::Down, 1, AdOverlayState::skip_rect().center(), {}});
  // The release lands at the middle of the screen, outside the skip button, so the press is
  // abandoned. The full tap that follows shows that the abandoned press leaves nothing behind to
  // block the next one.
  s.handle_pointer({PointerEvent::Kind::Up, 1, {640, 360}, {}});
  EXPECT_TRUE(ended.empty());
  tap(AdOverlayState::skip_rect());
  EXPECT_EQ(ended, std::vector<std::string>{"skip"});
}

TEST_F(AdFullscreen, VideoFinishesOnItsOwnAfterItsLength) {
  show(5, 15, true);
  // 14 seconds are short of the length of 15, and the next tick makes 15.5. The countdown of 5
  // runs out on the way and must not end the ad by itself.
  for (int i = 0; i < 14; ++i) s.tick(1);
  EXPECT_TRUE(ended.empty());
  s.tick(1.5f);
  EXPECT_EQ(ended, std::vector<std::string>{"finish"});
}

TEST(AdOverlayReset, EngineResetClearsTheOverlay) {
  {
    kbtest::TestEngine t;
    // The overlay is reached through a global function and not through the engine, so without a
    // reset this flag would carry over into the next engine.
    kb::ad_overlay().banner.visible = true;
  }
  kbtest::TestEngine t;
  EXPECT_FALSE(kb::ad_overlay().banner.visible);
}

}  // namespace
