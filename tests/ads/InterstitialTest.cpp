// The interstitial life cycle, ShowInterestitial's order of networks and analytics, and
// the remove-ads flag.
#include <algorithm>

#include "AdFixture.h"
#include "platform/engine/PrefStore.h"

using namespace adtest;

namespace {

// Drives an SDK against the simulated networks, advances game time and checks three records:
// state() for what is loaded, visible or on screen, analytics() for the shown and not-shown
// events, and the captured log for the handlers that ran. Network settings go in before start_sdk,
// since loading begins at start-up. Where an interstitial is to be shown, settle() comes first so
// that the 0.1 s load has already been reported. A run after a show must outlast show_seconds for
// the close to arrive.
class Interstitial : public AdTest {
 protected:
  // Counts exact matches over the whole recorded list, not just the events since the last call.
  int count(const std::string& event) {
    return static_cast<int>(std::count(analytics().begin(), analytics().end(), event));
  }
  // Compared letter for letter with what the SDK reports, so the spelling has to stay the same on
  // both sides.
  static constexpr const char* kShown = "iOS Admob Inerstital : Shown";
  static constexpr const char* kNotShown = "iOS Admob Inerstital : Not Shown";
};

TEST_F(Interstitial, RemoveAdsValueOneBlocksOnlyTheBannerAndTheBeforeGameplayAd) {
  TulvaneSDK* sdk = start_sdk({{"banner", true}});
  settle();
  for (int stored : {0, 1, 2, -1}) {
    SCOPED_TRACE(stored);
    t.prefs().set_int("_RemoveAds", stored);
    // Exactly 1 counts as removed: 2 and -1 leave ads on, so the flag is not a plain nonzero test.
    bool allowed = stored != 1;
    // Hiding first makes the check depend on this pass; otherwise a banner left up by the pass for
    // 0 would still be visible in the pass for 1.
    sdk->HideBanner();
    sdk->ShowBanner();
    EXPECT_EQ(state()["banner"]["visible"], allowed);

    size_t before = analytics().size();
    sdk->AdBeforeGamePlay();
    EXPECT_EQ(analytics().size(), before + (allowed ? 1 : 0));
    sdk->ShowInterestitial();
    sdk->AdOnLevelComplete();
    // The last two calls report one event apiece whatever is stored: 1 + 2 = 3 when allowed, 0 + 2
    // = 2 when the flag is 1.
    EXPECT_EQ(analytics().size(), before + (allowed ? 3 : 2));

    // Cleared so that a true value afterwards can only come from this call, even while the flag is
    // 1.
    sdk->isRewardBasedAd = false;
    sdk->ShowRewarderVideoAd();
    EXPECT_TRUE(sdk->isRewardBasedAd);
    t.run(3);  // let whatever was shown finish
  }
}

TEST_F(Interstitial, RemoveAdsStoresTheFlagHidesTheBannerButStartUpStillBuildsOne) {
  TulvaneSDK* sdk = start_sdk({{"banner", true}});
  sdk->ShowBanner();
  EXPECT_EQ(state()["banner"]["visible"], true);
  sdk->RemoveAds();
  EXPECT_EQ(t.prefs().get_int("_RemoveAds"), 1);
  EXPECT_FALSE(sdk->banner);
  EXPECT_EQ(state()["banner"]["visible"], false);
  sdk->ShowBanner();
  EXPECT_EQ(state()["banner"]["visible"], false);
  // The next start-up of an SDK with banner set creates and loads a view all the same.
  TulvaneSDK::instance = {};
  // The count spans both SDKs, so 2 means one view per start, although _RemoveAds is still 1 from
  // the call above.
  start_sdk({{"banner", true}});
  EXPECT_EQ(state()["banner"]["views_created"], 2);
}

TEST_F(Interstitial, FailedLoadStaysFailedAndEveryShowAsksOnlyTheVideoNetwork) {
  configure({{"primary", {{"interstitial", {{"fill", false}, {"fail_message", "No fill here"}}}}}});
  TulvaneSDK* sdk = start_sdk();
  settle();
  EXPECT_TRUE(kbtest::TestEngine::logged(
      "HandleFailedToReceiveAd event received with message: No fill here"));
  EXPECT_EQ(state()["interstitial"], "failed");
  for (int i = 0; i < 3; ++i) {
    sdk->ShowInterestitial();
    t.run(2);  // the video plays to its end
  }
  // A video played each time, yet the event tells only how the primary network fared, hence three
  // not-shown.
  EXPECT_EQ(count(kNotShown), 3);
  EXPECT_EQ(count(kShown), 0);
  EXPECT_EQ(shows(state()),
            (std::vector<std::string>{"video:video", "video:video", "video:video"}));
  // Three times the 10 s wait that follows a close, so a retry after the failure would appear as a
  // second log line.
  t.run(30);
  EXPECT_EQ(state()["interstitial"], "failed");
  EXPECT_EQ(kbtest::TestEngine::count_logged(
                "HandleFailedToReceiveAd event received with message: No fill here"),
            1);
}

TEST_F(Interstitial, VideoNetworkIsAskedFirstAndBothShowWhenBothAreReady) {
  TulvaneSDK* sdk = start_sdk();
  settle();
  ASSERT_TRUE(sdk->adLoaded);
  sdk->ShowInterestitial();
  EXPECT_EQ(shows(state()), (std::vector<std::string>{"video:video", "primary:interstitial"}));
  EXPECT_EQ(state()["showing"], (json{{"network", "primary"}, {"format", "interstitial"}}));
  EXPECT_EQ(analytics().back(), kShown);
  EXPECT_TRUE(sdk->adLoaded);  // showing does not clear it; only the close does
}

TEST_F(Interstitial, AfterACloseOnlyTheVideoNetworkServesForTenSecondsOfGameTime) {
  configure({{"primary", {{"player", "close"}, {"show_seconds", 1.0}}},
             {"video", {{"ready", {{"video", false}}}}}});
  TulvaneSDK* sdk = start_sdk();
  settle();
  sdk->ShowInterestitial();
  EXPECT_EQ(analytics().back(), kShown);
  t.run(1.1);
  EXPECT_TRUE(kbtest::TestEngine::logged("HandleAdOpened event received"));
  EXPECT_TRUE(kbtest::TestEngine::logged("HandleAdClosed event received"));
  EXPECT_FALSE(sdk->adLoaded);
  EXPECT_EQ(sdk->interstitial, nullptr);
  EXPECT_EQ(state()["interstitial"], "closed");
  EXPECT_TRUE(sdk->is_invoking("RequestLateInterstitial"));

  sdk->ShowInterestitial();
  EXPECT_EQ(analytics().back(), kNotShown);
  // A pause holds the delayed request: it waits in game time.
  t->set_time_scale(0);
  t.run(30);
  EXPECT_EQ(state()["interstitial"], "closed");
  t->set_time_scale(1);
  // About 0.1 s had passed since the close before the pause, so this reaches 9.6 s, still short of
  // 10. The 0.8 s below leads to 10.4 s, which leaves room for the 0.1 s load.
  t.run(9.5);
  EXPECT_EQ(state()["interstitial"], "closed");
  EXPECT_EQ(shows(state()), std::vector<std::string>{"primary:interstitial"});
  t.run(0.8);  // past 10 s: a new handle is requested and loads
  EXPECT_EQ(state()["interstitial"], "loaded");
  EXPECT_TRUE(sdk->adLoaded);
  EXPECT_NE(sdk->interstitial, nullptr);
  sdk->ShowInterestitial();
  EXPECT_EQ(analytics().back(), kShown);
  EXPECT_EQ(shows(state()),
            (std::vector<std::string>{"primary:interstitial", "primary:interstitial"}));
}

TEST_F(Interstitial, EventsArriveInTheOrderRaisedWithTheirLogLines) {
  configure({{"primary", {{"player", "leave"}, {"show_seconds", 0.5}}},
             {"video", {{"ready", {{"video", false}}}}}});
  TulvaneSDK* sdk = start_sdk();
  settle();
  // Drops the HandleAdLoaded line from start-up, which would also pass the prefix filter below.
  kb::log::clear_captured();
  sdk->ShowInterestitial();
  t.run(1);
  std::vector<std::string> lines;
  for (auto& l : kb::log::captured())
    if (l.text.rfind("HandleAd", 0) == 0) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"HandleAdOpened event received",
                                             "HandleAdLeavingApplication event received",
                                             "HandleAdClosed event received"}));
}

}  // namespace
