// Rewarded videos: the paths through both networks, the pending flag, and the
// subscriber list.
#include "AdFixture.h"
#include "platform/engine/Ui.h"

using namespace adtest;

namespace {

// Drives the SDK's rewarded-video calls against configurable ad networks and checks what the
// subscribers of rewarderVideoEvent receive. A test describes the networks with configure, creates
// the SDK, lets its requests complete with settle, then moves time on with t.run and reads
// state(), the log or a RewardCounter. The thread through most of it is isRewardBasedAd: a
// rewarded request arms it, the first reported result clears it, and a result that arrives while
// it is clear reaches nobody. A test that builds several SDKs empties TulvaneSDK::instance before
// each, so that the new one can register.
class Rewarded : public AdTest {
 protected:
  // Reaches a handler by its name through the engine. The ASSERT leaves this helper and not the
  // calling test, so a test carries on after a failed call.
  void call(TulvaneSDK* sdk, const char* method, std::vector<kb::Value> args = {}) {
    kb::Status called = t->call_method(sdk, method, args);
    ASSERT_TRUE(called.ok()) << called.message();
  }
};

TEST_F(Rewarded, WithNoVideoAnywhereTheFlagStaysSetAndTheNextRewardPaysOnce) {
  enum class Next { SkippableVideo, RewardedPlacement, PrimaryRewarded };
  // A different kind of video finishes in each round, which shows that a pending reward is not
  // tied to the network or format it was asked from.
  for (Next next : {Next::SkippableVideo, Next::RewardedPlacement, Next::PrimaryRewarded}) {
    SCOPED_TRACE(static_cast<int>(next));
    // Set afresh each round, because the branch taken in the round before switched one of these
    // videos on.
    configure({{"primary", {{"rewarded", {{"fill", false}}}}},
               {"video", {{"ready", {{"video", false}, {"rewardedVideo", false}}}}}});
    TulvaneSDK::instance = {};
    TulvaneSDK* sdk = start_sdk();
    settle();
    RewardCounter counter;
    sdk->rewarderVideoEvent += counter.callback();
    // Comparing the list with its own earlier size keeps shows from previous rounds out of the
    // check.
    size_t shows_before = state()["shows"].size();
    sdk->ShowRewarderVideoAd();
    t.run(2);
    EXPECT_EQ(state()["shows"].size(), shows_before);  // nothing visible happened
    EXPECT_TRUE(counter.results.empty());
    EXPECT_TRUE(sdk->isRewardBasedAd);

    switch (next) {
      case Next::SkippableVideo:
        configure({{"video", {{"ready", {{"video", true}}}}}});
        sdk->ShowInterestitial();
        break;
      case Next::RewardedPlacement:
        configure({{"video", {{"ready", {{"rewardedVideo", true}}}}}});
        call(sdk, "ShowVideoNetRewardedAd");
        break;
      case Next::PrimaryRewarded:
        configure({{"primary", {{"rewarded", {{"fill", true}}}}}});
        // The request made at start-up got no fill, so a new one has to be made and given time to
        // load before the show.
        call(sdk, "RequestRewardedVideo");
        settle();
        sdk->ShowAdmobRewarded();  // does not arm the flag itself
        break;
    }
    t.run(2);
    EXPECT_EQ(counter.results, std::vector<bool>{true});
    EXPECT_FALSE(sdk->isRewardBasedAd);
    sdk->ShowInterestitial();  // a later finished video pays nothing more
    t.run(2);
    EXPECT_EQ(counter.results, std::vector<bool>{true});
  }
}

TEST_F(Rewarded, TwoRewardsForOneShowReachTheSubscribersOnce) {
  // Two seconds against the primary video's one makes the rewards arrive about a second apart,
  // both within the 3 s run: the first clears the flag and the second finds it clear.
  configure({{"video", {{"show_seconds", 2.0}}}});
  TulvaneSDK* sdk = start_sdk();
  settle();
  RewardCounter counter;
  sdk->rewarderVideoEvent += counter.callback();
  sdk->ShowRewarderVideoAd();  // the primary network's video, 1 s
  sdk->ShowInterestitial();    // and the video network's skippable video, 2 s
  t.run(3);
  // These two lines prove that both networks reported a finished video, so the single result below
  // comes from the flag and not from a video that failed to end.
  EXPECT_TRUE(
      kbtest::TestEngine::logged("HandleRewardBasedVideoRewarded event received for 1 coins"));
  EXPECT_TRUE(kbtest::TestEngine::logged("Video completed - Offer a reward to the player"));
  EXPECT_EQ(counter.results, std::vector<bool>{true});
}

TEST_F(Rewarded, PrimaryVideoPlaysOnceThenOnlyTheRewardedPlacementServes) {
  TulvaneSDK* sdk = start_sdk();
  settle();
  // Without a loaded primary video the first show would go to the other network, and the event
  // order below would not be tested.
  ASSERT_EQ(state()["rewarded_loaded"], true);
  // Start-up logs a Loaded line with the same prefix as the lines collected below. Dropping it
  // also lets the zero count at the end mean that nothing was loaded since.
  kb::log::clear_captured();
  sdk->ShowRewarderVideoAd();
  // Long enough for the 1 s video to end, so the Rewarded and Closed events are both in the log.
  t.run(1.5);
  std::vector<std::string> lines;
  // Searching backwards from position 0 can match only at the start of the text, so this keeps the
  // lines that begin with the prefix, in log order.
  for (auto& l : kb::log::captured())
    if (l.text.rfind("HandleRewardBasedVideo", 0) == 0) lines.push_back(l.text);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"HandleRewardBasedVideoOpened event received",
                                      "HandleRewardBasedVideoStarted event received",
                                      "HandleRewardBasedVideoRewarded event received for 1 coins",
                                      "HandleRewardBasedVideoClosed event received"}));
  EXPECT_EQ(state()["rewarded_loaded"], false);
  // The primary video is used up, so this call falls through to the video network's placement.
  sdk->ShowRewarderVideoAd();
  sdk->ShowRewarderVideoAd();  // the placement is playing: nothing more
  // Leaves ample time for a late reload or a queued show to appear. Three calls have still given
  // two shows.
  t.run(30);
  EXPECT_EQ(shows(state()), (std::vector<std::string>{"primary:rewarded", "video:rewardedVideo"}));
  // No handler asks for another primary video.
  EXPECT_EQ(state()["rewarded_loaded"], false);
  EXPECT_EQ(kbtest::TestEngine::count_logged("HandleRewardBasedVideoLoaded event received"), 0);
}

TEST_F(Rewarded, SkippedOrFailedVideoKeepsTheFlagAndLogsItsLevel) {
  // How the viewer ends the video, and the log entry that ending must produce.
  struct Case {
    const char* player;
    kb::log::Level level;
    const char* line;
  };
  for (Case c :
       {Case{"skip", kb::log::Level::warning, "Video was skipped - Do NOT reward the player"},
        Case{"close", kb::log::Level::warning, "Video was skipped - Do NOT reward the player"},
        Case{"fail", kb::log::Level::error, "Video failed to show"}}) {
    SCOPED_TRACE(c.player);
    // No fill on the primary network sends the request to the video network, where the player
    // setting decides the ending.
    configure({{"primary", {{"rewarded", {{"fill", false}}}}}, {"video", {{"player", c.player}}}});
    TulvaneSDK::instance = {};
    TulvaneSDK* sdk = start_sdk();
    settle();
    RewardCounter counter;
    sdk->rewarderVideoEvent += counter.callback();
    // The skip and close rounds expect the same line, so an entry left from one could satisfy the
    // other.
    kb::log::clear_captured();
    sdk->ShowRewarderVideoAd();
    t.run(2);
    bool found = false;
    // Text and level have to match on the same entry; the right words at another level do not
    // count.
    for (auto& l : kb::log::captured()) found = found || (l.text == c.line && l.level == c.level);
    EXPECT_TRUE(found);
    // An unfinished video leaves the reward pending, so a later finished one can still pay it.
    EXPECT_TRUE(sdk->isRewardBasedAd);
    EXPECT_TRUE(counter.results.empty());
  }
}

TEST_F(Rewarded, VideoNetworkFirstThenPrimaryThenTheNoVideoPanel) {
  json panel = {{"name", "NoVideoPanel"}, {"active", false}};
  auto start = [&] {
    TulvaneSDK::instance = {};
    // The panel is a child of the SDK's object and is named by a path relative to it. It starts
    // inactive, so an active copy later on must have been switched on by the SDK.
    std::string scene =
        json{{"objects",
              json::array({{{"name", "Ads"},
                            {"components", json::array({{{"type", "TulvaneSDK"},
                                                         {"videoPanelPrefeb", "./NoVideoPanel"}}})},
                            {"children", json::array({panel})}}})}}
            .dump();
    EXPECT_EQ(t.load_text(scene, "Ads"), "");
    t.step();
    settle();
    return TulvaneSDK::instance.get();
  };
  // The rewarded placement is ready: it plays and the flag is armed.
  TulvaneSDK* sdk = start();
  sdk->ShowRewarderVideoAdVideoNetFirst();
  EXPECT_TRUE(sdk->isRewardBasedAd);
  EXPECT_EQ(state()["showing"]["format"], "rewardedVideo");
  t.run(2);
  // Only the primary network has one.
  configure({{"video", {{"ready", {{"rewardedVideo", false}}}}}});
  sdk = start();
  // Cleared by hand so that the check after the call proves this path arms the flag.
  sdk->isRewardBasedAd = false;
  sdk->ShowRewarderVideoAdVideoNetFirst();
  EXPECT_TRUE(sdk->isRewardBasedAd);
  EXPECT_EQ(state()["showing"], (json{{"network", "primary"}, {"format", "rewarded"}}));
  t.run(2);
  // Neither: the panel is copied into the current scene, active; the flag is not touched.
  sdk->isRewardBasedAd = false;
  // No further configure is needed for the third case: the primary video was used up by the show
  // above, and the placement is still switched off.
  size_t shows_before = state()["shows"].size();
  sdk->ShowRewarderVideoAdVideoNetFirst();
  EXPECT_FALSE(sdk->isRewardBasedAd);
  EXPECT_EQ(state()["shows"].size(), shows_before);
  // The suffix tells the copy from the template, which keeps the plain name.
  kb::GameObject* copy = t.find("NoVideoPanel(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->active());
  EXPECT_EQ(copy->scene(), t->active_scene());
  EXPECT_FALSE(sdk->videoPanelPrefeb->active_self());  // the template stays hidden
}

TEST_F(Rewarded, ShowAdmobRewardedFallsBackToAnInterstitialWithoutArmingTheFlag) {
  TulvaneSDK* sdk = start_sdk();
  settle();
  sdk->ShowAdmobRewarded();
  EXPECT_FALSE(sdk->isRewardBasedAd);
  EXPECT_EQ(state()["showing"]["format"], "rewarded");
  t.run(2);
  // Counted once the rewarded video has ended, so the one extra event belongs to the second call
  // and marks the fallback.
  size_t events = analytics().size();
  sdk->ShowAdmobRewarded();  // used up: an interstitial instead
  EXPECT_EQ(analytics().size(), events + 1);
}

TEST_F(Rewarded, FiringPassesTheResultOnlyWhileARewardIsPending) {
  TulvaneSDK* sdk = start_sdk();
  RewardCounter counter;
  sdk->rewarderVideoEvent += counter.callback();
  sdk->FireRewardedVideoEvent(true);
  EXPECT_TRUE(counter.results.empty());
  sdk->isRewardBasedAd = true;
  // A false result is passed on and uses up the pending reward just as true would, so the true
  // that follows is dropped and the list holds one false.
  sdk->FireRewardedVideoEvent(false);
  sdk->FireRewardedVideoEvent(true);
  EXPECT_EQ(counter.results, std::vector<bool>{false});
  EXPECT_FALSE(sdk->isRewardBasedAd);
  // With no subscriber the flag is still cleared.
  sdk->rewarderVideoEvent = {};
  sdk->isRewardBasedAd = true;
  sdk->FireRewardedVideoEvent(true);
  EXPECT_FALSE(sdk->isRewardBasedAd);
}

TEST_F(Rewarded, SubscribersAreCalledInOrderAndRemoveWhatTheyAdded) {
  RewarderVideoEventList list;
  std::vector<std::string> calls;
  RewarderVideoEvent a([&](bool r) { calls.push_back(std::string("a") + (r ? "1" : "0")); });
  RewarderVideoEvent b([&](bool r) { calls.push_back(std::string("b") + (r ? "1" : "0")); });
  list += a;
  list += b;
  list += a;
  list.fire(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1"}));
  calls.clear();
  // From a, b, a this leaves a, b. Had the first a been removed instead, the calls below would
  // come as b0, a0.
  list -= a;  // the last one added
  list.fire(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0"}));
  list -= RewarderVideoEvent([](bool) {});  // never added: nothing changes
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(Rewarded, RewardLogLineWritesTheAmountAsANumber) {
  TulvaneSDK* sdk = start_sdk();
  struct Case {
    double amount;
    const char* type;
    const char* line;
  };
  // The amount is a double, yet 10 must be written without decimals while 2.5 keeps its fraction.
  // With an empty type the line still ends in the space that follows the amount.
  for (Case c : {Case{10, "coins", "HandleRewardBasedVideoRewarded event received for 10 coins"},
                 Case{2.5, "gems", "HandleRewardBasedVideoRewarded event received for 2.5 gems"},
                 Case{0, "", "HandleRewardBasedVideoRewarded event received for 0 "}}) {
    kb::Value reward = kb::Value::object({{"type", c.type}, {"amount", c.amount}});
    call(sdk, "HandleRewardBasedVideoRewarded", {reward});
    EXPECT_TRUE(kbtest::TestEngine::logged(c.line)) << c.line;
  }
}

}  // namespace

namespace {

class NoVideoPanel : public Rewarded {};

// The splash's authored panel: copied when no video is ready, closed by its own button.
TEST_F(NoVideoPanel, SplashPanelCopyClosesItself) {
  // Set before the scene loads, because the splash brings its own SDK, which makes its requests as
  // it starts.
  configure({{"primary", {{"rewarded", {{"fill", false}}}}},
             {"video", {{"ready", {{"rewardedVideo", false}}}}}});
  ASSERT_EQ(t.load("Splash"), "");
  t.step();
  settle();
  TulvaneSDK* sdk = TulvaneSDK::instance.get();
  ASSERT_NE(sdk, nullptr);
  sdk->ShowRewarderVideoAdVideoNetFirst();
  kb::GameObject* copy = t.find("NoVideoPanel(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->active());
  kb::GameObject* close = copy->find("CloseButton");
  ASSERT_NE(close, nullptr);
  // Clicking through the UI tests the button's wiring in the scene as well as its handler, which
  // has to close the copy it sits in.
  EXPECT_EQ(t->ui().click(*close), "");
  EXPECT_FALSE(copy->active());
  EXPECT_FALSE(sdk->videoPanelPrefeb->active_self());
}

}  // namespace
