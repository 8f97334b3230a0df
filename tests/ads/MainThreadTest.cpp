// Events of the primary network are raised on its own thread and handled by the ad
// service on the main thread, a frame later, in the order raised.
#include <thread>

#include "AdFixture.h"

using namespace adtest;

namespace {

class MainThread : public AdTest {};

TEST_F(MainThread, LoadedEventIsRaisedOffTheMainThreadAndHandledInTheNextFrame) {
  TulvaneSDK* sdk = start_sdk();
  EXPECT_NE(nets().network_thread_id(), std::this_thread::get_id());
  int frames = 0;
  while (state()["interstitial"] != "loaded" && frames++ < 100) t.step();
  ASSERT_EQ(state()["interstitial"], "loaded");
  // Raised at the end of this frame; the handler has not run yet.
  EXPECT_FALSE(sdk->adLoaded);
  t.step();
  EXPECT_TRUE(sdk->adLoaded);
}

TEST_F(MainThread, RewardReachesSubscribersOnTheMainThread) {
  TulvaneSDK* sdk = start_sdk();
  settle();
  std::vector<std::thread::id> threads;
  sdk->rewarderVideoEvent +=
      RewarderVideoEvent([&](bool) { threads.push_back(std::this_thread::get_id()); });
  sdk->ShowRewarderVideoAd();
  t.run(2);
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
}

TEST_F(MainThread, EventsOfBothPrimaryFormatsKeepTheirOrder) {
  configure({{"primary",
              {{"interstitial", {{"latency", 0.3}}},
               {"rewarded", {{"latency", 0.1}}},
               {"banner", {{"latency", 0.2}}},
               {"show_seconds", 0.25}}},
             {"video", {{"ready", {{"video", false}}}}}});
  TulvaneSDK* sdk = start_sdk();
  settle(0.5);
  sdk->ShowRewarderVideoAd();
  t.run(0.1);
  sdk->ShowInterestitial();
  t.run(1);
  std::vector<std::string> lines;
  for (auto& l : kb::log::captured())
    if (l.text.rfind("Handle", 0) == 0) lines.push_back(l.text);
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "HandleRewardBasedVideoLoaded event received", "HandleAdLoaded event received",
                "HandleRewardBasedVideoOpened event received",
                "HandleRewardBasedVideoStarted event received", "HandleAdOpened event received",
                "HandleRewardBasedVideoRewarded event received for 1 coins",
                "HandleRewardBasedVideoClosed event received", "HandleAdClosed event received"}));
}

TEST_F(MainThread, PostedEventsForAnSdkThatIsGoneAreDropped) {
  TulvaneSDK* sdk = start_sdk();
  int frames = 0;
  while (state()["interstitial"] != "loaded" && frames++ < 100) t.step();
  t->destroy(&sdk->game_object());  // the loaded event is already queued
  t.step(2);
  EXPECT_FALSE(kbtest::TestEngine::logged("HandleAdLoaded event received"));
}

}  // namespace
