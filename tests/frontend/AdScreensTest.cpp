// The ad test screen carries its own ad service: started in it, that copy serves the run;
// reached after the splash, it gives way to the one already running.
#include <gtest/gtest.h>

#include "FrontFixture.h"

using fronttest::Front;

namespace {

int sdk_objects(Front& f) {
  int n = 0;
  f.t->for_each_component([&](kb::Component& c) { n += c.type().name == "TulvaneSDK"; });
  return n;
}

TEST(AdTestScreen, WorksAsTheFirstSceneAndGivesWayToTheSplashsService) {
  {
    Front f;
    f.open("TulvaneSDK");
    ASSERT_TRUE(TulvaneSDK::instance);
    EXPECT_EQ(sdk_objects(f), 1);
    EXPECT_EQ(f.click("Canvas/ShowBannerButton"), "");
    f.t.run(0.2);
    EXPECT_EQ(f.ads()["banner"]["visible"], true);
  }
  Front f;
  f.open("Splash");
  TulvaneSDK* first = TulvaneSDK::instance.get();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(f.t.load("TulvaneSDK"), "");
  f.t.step(2);
  EXPECT_EQ(TulvaneSDK::instance.get(), first);
  EXPECT_EQ(sdk_objects(f), 1) << "the scene's own copy is destroyed";
  EXPECT_EQ(f.ads()["banner"]["views_created"], 1);
  // Its ways out: the video network's test screen, and back into the game.
  EXPECT_EQ(f.click("Canvas/VideoNetButton"), "");
  f.t.step();
  EXPECT_EQ(f.scene(), "VideoNetAds");
  ASSERT_EQ(f.t.load("TulvaneSDK"), "");
  f.t.step();
  f.back_key();
  EXPECT_EQ(f.scene(), "MainMenu");
}

}  // namespace
