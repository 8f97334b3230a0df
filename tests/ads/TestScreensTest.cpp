// The ad test screen's handlers and the video-network test screen.
#include "AdFixture.h"
#include "ads/Testing.h"
#include "ads/VideoNet_Ads.h"
#include "platform/engine/Ui.h"

using namespace adtest;

namespace {

// Runs the two ad test screens as a player would meet them, through their scenes, labels and
// handlers. The Testing component is tried without an SDK, where its handlers must be harmless,
// and then beside one whose settings build its mail link. The video-network screen talks to the
// network itself, so its tests load its scene, advance time and compare the status labels with
// what the network was configured to do.
class TestScreens : public AdTest {
 protected:
  // A missing label gives a marker text, so a wrong path shows up as a readable mismatch instead
  // of a null access.
  std::string text(const std::string& path) {
    auto* t_ = t.get<kb::Text>(path);
    return t_ ? t_->text : "<missing>";
  }
};

TEST_F(TestScreens, TestingHandlersDoNothingWithoutAnSdk) {
  ASSERT_EQ(t.load_text(R"({"objects": [{"name": "T", "components": [{"type": "Testing"}]}]})"),
            "");
  t.step();
  Testing* testing = t.get<Testing>("T");
  for (const char* m : {"AdBeforeGP", "ShowBanner", "HidBanner", "MoreGames", "FaceBook", "Twitter",
                        "Gmail", "AdoOnLC"}) {
    // Called by name, as the engine would for a button; each must succeed even though there is no
    // SDK to act on.
    kb::Status called = t->call_method(testing, m);
    EXPECT_TRUE(called.ok()) << called.message();
  }
  t.step();
  EXPECT_TRUE(t->app().urls().empty());
  EXPECT_TRUE(analytics().empty());
  EXPECT_TRUE(state()["shows"].empty());
}

TEST_F(TestScreens, TestScreenMailButtonOpensTheMailLinkAndReloadLoadsTheTestScene) {
  TulvaneSDK* sdk = start_sdk(
      {{"contact_address", "a@b.example"}, {"bundleIdentifier", "x.y"}},
      json::array({{{"name", "T"}, {"components", json::array({{{"type", "Testing"}}})}}}));
  Testing* testing = t.get<Testing>("T");
  testing->Gmail();
  ASSERT_EQ(urls().size(), 1u);
  EXPECT_EQ(urls()[0], "mailto:a@b.example?subject=x.y&body=Regarding%20Game%0a");
  EXPECT_NE(urls()[0], sdk->second_social_address);
  // The load takes effect on the next step, so the active scene is checked after it.
  testing->ReloadScene();
  t.step();
  EXPECT_EQ(t->active_scene()->name(), "TulvaneSDK");
}

TEST_F(TestScreens, VideoScreenShowsReadinessAndPlaysItsPlacements) {
  ASSERT_EQ(t.load("VideoNetAds"), "");
  t.step();
  EXPECT_TRUE(kbtest::TestEngine::logged("Advertiesment Supported"));
  EXPECT_EQ(state()["video"]["test_mode"], false);
  // One step after loading, the network is not ready yet. The labels change within the next 0.2 s
  // without any call, so the screen keeps them up to date by itself.
  EXPECT_EQ(text("Canvas/VideoStatus"), "Video NOT Ad Available");
  EXPECT_EQ(text("Canvas/RewardedStatus"), "Rewarded Ad NOT Available");
  t.run(0.2);
  EXPECT_EQ(text("Canvas/VideoStatus"), "Video Ad Available");
  EXPECT_EQ(text("Canvas/RewardedStatus"), "Rewarded Ad Available");
  auto* screen = t.get<VideoNet_Ads>("Canvas");
  ASSERT_EQ(VideoNet_Ads::instance.get(), screen);
  screen->ShowVideoNetAd();
  t.step();
  EXPECT_EQ(text("Canvas/VideoStatus"), "Video NOT Ad Available");  // playing
  t.run(1.1);
  EXPECT_TRUE(kbtest::TestEngine::logged("Video completed - Offer a reward to the player"));
  // Changed after the first video has completed, so the skip applies to the rewarded one alone.
  configure({{"video", {{"player", "skip"}}}});
  screen->ShowVideoNetRewardedAd();
  t.run(1.1);
  EXPECT_TRUE(kbtest::TestEngine::logged("Video was skipped - Do NOT reward the player"));
  EXPECT_EQ(shows(state()), (std::vector<std::string>{"video:video", "video:rewardedVideo"}));
  screen->Reload_Scene();
  t.step();
  EXPECT_EQ(t->active_scene()->build_index(), 0);
}

TEST_F(TestScreens, VideoScreenOnAnUnsupportedPlatformShowsNothing) {
  configure({{"video", {{"supported", false}}}});
  ASSERT_EQ(t.load("VideoNetAds"), "");
  t.run(1);
  EXPECT_TRUE(kbtest::TestEngine::logged("Advertiesment NOT Supported"));
  EXPECT_EQ(text("Canvas/VideoStatus"), "Video NOT Ad Available");
  EXPECT_EQ(text("Canvas/RewardedStatus"), "Rewarded Ad NOT Available");
  auto* screen = t.get<VideoNet_Ads>("Canvas");
  screen->ShowVideoNetAd();
  screen->ShowVideoNetRewardedAd();
  t.run(2);
  EXPECT_TRUE(state()["shows"].empty());
  // The line's absence shows that the screen held the request back, rather than making it and
  // having it fail.
  EXPECT_FALSE(kbtest::TestEngine::logged("Video failed to show"));
}

TEST_F(TestScreens, VideoScreenConsentFollowsTheStoredAnswer) {
  ASSERT_EQ(t.load("VideoNetAds"), "");
  t.step();
  EXPECT_EQ(state()["video"]["consent"], "false");
  t.prefs().set_int("Agree", 1);
  // The screen passes consent on when it starts, so the scene has to be loaded again for the new
  // answer to reach the network.
  ASSERT_EQ(t.load("VideoNetAds"), "");
  t.step();
  EXPECT_EQ(state()["video"]["consent"], "true");
}

}  // namespace
