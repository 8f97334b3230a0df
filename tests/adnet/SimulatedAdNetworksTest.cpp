// The simulated ad networks alone: loads, shows, player actions, and the thread the
// primary network raises its events on.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/adnet/SimulatedAdNetworks.h"

using namespace kb::adnet;
using nlohmann::json;

namespace {

// Records events with the thread they were raised on; video results arrive through post.
class Networks : public ::testing::Test {
 protected:
  void SetUp() override { make({}); }

  // Replaces nets with a new simulation, so a test can call it again for each case. Both video
  // placements start ready unless the changes say otherwise. Recorded events and posted jobs are
  // not cleared here.
  void make(const json& changes) {
    SimulationConfig config;
    config.video.ready = {{"video", true}, {"rewardedVideo", true}};
    ASSERT_EQ(config.apply(changes), "");
    // The post callback only queues the job. Nothing in it runs until the test calls drain(),
    // which stands in for the main thread.
    nets = SimulatedAdNetworks::create(config, [this](SimulatedAdNetworks::Job job) {
      std::lock_guard lock(mutex);
      posted.push_back(std::move(job));
    });
  }

  std::function<void()> record(std::string name) {
    return [this, name] { note(name); };
  }
  // Called from ad callbacks on the network thread, so the event and the id of the raising thread
  // are stored under one lock and stay paired by index until take() empties events.
  void note(std::string name) {
    std::lock_guard lock(mutex);
    events.push_back(name);
    threads.push_back(std::this_thread::get_id());
  }
  // Runs what was posted to the main thread.
  void drain() {
    std::vector<SimulatedAdNetworks::Job> jobs;
    {
      // The jobs are swapped out under the lock and run after it is released; a job that posts
      // again or records an event would otherwise block on the same mutex.
      std::lock_guard lock(mutex);
      jobs.swap(posted);
    }
    for (auto& j : jobs) j();
  }
  void subscribe(InterstitialAd& ad) {
    ad.on_loaded.subscribe(record("loaded"));
    ad.on_failed_to_load.subscribe([this](std::string m) { note("failed:" + m); });
    ad.on_opening.subscribe(record("opening"));
    ad.on_closed.subscribe(record("closed"));
    ad.on_leaving_application.subscribe(record("leaving"));
  }
  void subscribe(RewardedVideoAd& ad) {
    ad.on_loaded.subscribe(record("r.loaded"));
    ad.on_failed_to_load.subscribe([this](std::string m) { note("r.failed:" + m); });
    ad.on_opening.subscribe(record("r.opening"));
    ad.on_started.subscribe(record("r.started"));
    // The reward is folded into the event text, so 25 of type gold reads r.rewarded:gold:25 and
    // one comparison covers type, amount and order.
    ad.on_rewarded.subscribe([this](Reward r) {
      note("r.rewarded:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
    });
    ad.on_closed.subscribe(record("r.closed"));
    ad.on_leaving_application.subscribe(record("r.leaving"));
  }
  // Returns the events since the last call and empties the list, so each expectation sees only
  // what is new. The thread ids are kept for the whole test.
  std::vector<std::string> take() {
    std::lock_guard lock(mutex);
    auto out = events;
    events.clear();
    return out;
  }

  std::shared_ptr<SimulatedAdNetworks> nets;
  // Held while posted, events and threads are changed, because callbacks arrive on another thread
  // than the test's own.
  std::mutex mutex;
  std::vector<SimulatedAdNetworks::Job> posted;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
};

using Events = std::vector<std::string>;

TEST_F(Networks, InterstitialLoadsAfterItsLatencyOnTheNetworkThread) {
  make({{"primary", {{"interstitial", {{"latency", 1.0}}}}}});
  auto ad = nets->primary().create_interstitial("unit-i");
  subscribe(*ad);
  ad->load(nets->primary().build_request());
  EXPECT_EQ(nets->state_json()["interstitial"], "requested");
  // tick takes the simulation's time, not a step: 0.99 is just before the latency of 1.0 ends and
  // 1.0 is exactly its end. Reading the events straight afterwards relies on tick returning only
  // once they have been delivered.
  nets->tick(0.99);
  EXPECT_EQ(take(), Events{});
  nets->tick(1.0);
  EXPECT_EQ(take(), Events{"loaded"});
  ASSERT_EQ(threads.size(), 1u);
  // The event must come from the network's own thread, not from the thread that called tick.
  EXPECT_NE(threads[0], std::this_thread::get_id());
  EXPECT_EQ(threads[0], nets->network_thread_id());
  EXPECT_EQ(nets->state_json()["interstitial"], "loaded");
  EXPECT_EQ(nets->state_json()["primary"]["unit_ids"]["interstitial"], "unit-i");
}

TEST_F(Networks, FailedInterstitialCarriesItsMessageAndShowsNothing) {
  make({{"primary",
         {{"interstitial", {{"fill", false}, {"latency", 0}, {"fail_message", "No fill"}}}}}});
  auto ad = nets->primary().create_interstitial("u");
  subscribe(*ad);
  ad->show();  // not loaded yet: nothing
  ad->load(nets->primary().build_request());
  // Requested but not yet answered, so this show is ignored as well. The one after the tick meets
  // a failed load, and the late tick(10) proves that none of the three was kept for later.
  ad->show();
  nets->tick(0.1);
  ad->show();
  nets->tick(10);
  EXPECT_EQ(take(), (Events{"failed:No fill"}));
  EXPECT_EQ(nets->state_json()["interstitial"], "failed");
  EXPECT_TRUE(nets->shows().empty());
}

TEST_F(Networks, ShownInterstitialOpensStaysForItsTimeAndCloses) {
  make({{"primary", {{"interstitial", {{"latency", 0}}}, {"show_seconds", 2.0}}}});
  auto ad = nets->primary().create_interstitial("u");
  subscribe(*ad);
  ad->load(nets->primary().build_request());
  nets->tick(0.5);
  // Shown at 0.5 for 2.0 seconds, so the ad must close at 2.5: still up at 2.4, gone at 2.5.
  ad->show();
  ad->show();  // already on screen: one show
  nets->tick(0.6);
  EXPECT_EQ(take(), (Events{"loaded", "opening"}));
  ASSERT_NE(nets->showing(), nullptr);
  EXPECT_EQ(nets->showing()->format, "interstitial");
  nets->tick(2.4);
  EXPECT_EQ(take(), Events{});
  nets->tick(2.5);
  EXPECT_EQ(take(), Events{"closed"});
  EXPECT_EQ(nets->showing(), nullptr);
  EXPECT_EQ(nets->state_json()["interstitial"], "closed");
  // The second show call while the ad was up added no entry, and the entry records how the show
  // ended.
  ASSERT_EQ(nets->shows().size(), 1u);
  EXPECT_EQ(nets->shows()[0].ended, "finish");
  ad->show();  // an interstitial shows once
  nets->tick(10);
  EXPECT_EQ(take(), Events{});
}

// What each player action does to a shown interstitial and to the rewarded video.
TEST_F(Networks, PlayerActionsDecideTheEvents) {
  struct Case {
    const char* action;
    Events interstitial;
    Events rewarded;
  };
  // An interstitial gives the same events for finish, skip and close, while the rewarded video
  // pays only on finish. Leaving adds its own event before the close, and a failed show raises
  // nothing, not even an opening.
  const Case cases[] = {
      {"finish",
       {"opening", "closed"},
       {"r.opening", "r.started", "r.rewarded:gold:25", "r.closed"}},
      {"skip", {"opening", "closed"}, {"r.opening", "r.started", "r.closed"}},
      {"close", {"opening", "closed"}, {"r.opening", "r.started", "r.closed"}},
      {"leave",
       {"opening", "leaving", "closed"},
       {"r.opening", "r.started", "r.leaving", "r.closed"}},
      {"fail", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Each action gets new networks, so the time starts over and no ad is left from the previous
    // case.
    make({{"primary",
           {{"interstitial", {{"latency", 0}}},
            {"rewarded", {{"latency", 0}}},
            {"player", c.action},
            {"show_seconds", 1},
            {"reward", {{"type", "gold"}, {"amount", 25}}}}}});
    auto ad = nets->primary().create_interstitial("u");
    auto rv = nets->primary().rewarded_video();
    subscribe(*ad);
    subscribe(*rv);
    ad->load(nets->primary().build_request());
    rv->load(nets->primary().build_request(), "unit-r");
    // With a latency of 0 a tick at time 0 is enough to complete both loads.
    nets->tick(0);
    EXPECT_EQ(take(), (Events{"loaded", "r.loaded"}));
    ad->show();
    nets->tick(5);
    EXPECT_EQ(take(), c.interstitial);
    rv->show();
    // The video is shown at 5 for one second, so by 10 it has ended by itself.
    nets->tick(10);
    EXPECT_EQ(take(), c.rewarded);
    // A failed show leaves the video loaded; any other show uses it up.
    EXPECT_EQ(rv->is_loaded(), std::string(c.action) == "fail");
  }
}

TEST_F(Networks, WaitKeepsTheAdUpUntilItIsEnded) {
  // With the wait action the show length has no effect: zero seconds are configured, yet the ad is
  // still up at 1000.
  make({{"primary", {{"rewarded", {{"latency", 0}}}, {"player", "wait"}, {"show_seconds", 0}}}});
  auto rv = nets->primary().rewarded_video();
  subscribe(*rv);
  rv->load(nets->primary().build_request(), "r");
  nets->tick(0);
  rv->show();
  nets->tick(1000);
  EXPECT_EQ(take(), (Events{"r.loaded", "r.opening", "r.started"}));
  ASSERT_NE(nets->showing(), nullptr);
  EXPECT_EQ(nets->state_json()["showing"], (json{{"network", "primary"}, {"format", "rewarded"}}));
  // Ending by hand takes the ad off the screen at once and returns true. The Finish action also
  // earns the reward, here the default of 1 coin.
  EXPECT_TRUE(nets->end_showing(PlayerAction::Finish));
  EXPECT_EQ(nets->showing(), nullptr);
  EXPECT_FALSE(nets->end_showing(PlayerAction::Close));  // nothing left on screen
  nets->tick(1000);
  EXPECT_EQ(take(), (Events{"r.rewarded:coins:1", "r.closed"}));
}

TEST_F(Networks, DestroyedInterstitialRaisesNothingMore) {
  make({{"primary", {{"interstitial", {{"latency", 1}}}}}});
  auto ad = nets->primary().create_interstitial("u");
  subscribe(*ad);
  ad->load(nets->primary().build_request());
  // Destroyed while the load is still pending: the tick at 5 is well past the latency of 1, yet no
  // loaded event arrives and the state reads closed.
  ad->destroy();
  nets->tick(5);
  EXPECT_EQ(take(), Events{});
  EXPECT_EQ(nets->state_json()["interstitial"], "closed");
}

TEST_F(Networks, ManyEventsKeepTheOrderTheyWereRaisedIn) {
  make({{"primary",
         {{"interstitial", {{"latency", 0}}}, {"player", "close"}, {"show_seconds", 0}}}});
  std::vector<std::shared_ptr<InterstitialAd>> ads;
  // Twenty ads load, open and close at the same moment, so time alone cannot order their events;
  // the numbered names show whether the order of the calls is kept.
  for (int i = 0; i < 20; ++i) {
    auto ad = nets->primary().create_interstitial("u");
    std::string n = std::to_string(i);
    ad->on_loaded.subscribe(record("loaded" + n));
    ad->on_opening.subscribe(record("opening" + n));
    ad->on_closed.subscribe(record("closed" + n));
    ad->load(nets->primary().build_request());
    ads.push_back(ad);
  }
  nets->tick(0);
  // All are shown before the next tick, which is why the twenty openings come out as one block
  // before the first close.
  for (auto& ad : ads) ad->show();
  nets->tick(1);
  Events expected;
  for (int i = 0; i < 20; ++i) expected.push_back("loaded" + std::to_string(i));
  // Every show is zero seconds long: the closes follow the openings, in the same order.
  for (int i = 0; i < 20; ++i) expected.push_back("opening" + std::to_string(i));
  for (int i = 0; i < 20; ++i) expected.push_back("closed" + std::to_string(i));
  EXPECT_EQ(take(), expected);
  for (auto id : threads) EXPECT_EQ(id, nets->network_thread_id());
}

TEST_F(Networks, BannerViewRecordsSizePositionAndVisibility) {
  make({{"primary", {{"banner", {{"latency", 0.5}}}}}});
  // The state reports the banner by plain values: leaderboard as 728 by 90 and BottomLeft as 4.
  auto view =
      nets->primary().create_banner_view("unit-b", AdSize::leaderboard(), AdPosition::BottomLeft);
  view->load(nets->primary().build_request());
  view->show();
  view->show();  // already visible
  nets->tick(1);
  json b = nets->state_json()["banner"];
  EXPECT_EQ(b["views_created"], 1);
  EXPECT_EQ(b["visible"], true);
  EXPECT_EQ(b["loaded"], true);
  EXPECT_EQ(b["size"], json::array({728, 90}));
  EXPECT_EQ(b["position"], 4);
  view->hide();
  EXPECT_EQ(nets->state_json()["banner"]["visible"], false);
  // Showing a visible banner again is not counted, and hiding it does not remove its entry.
  EXPECT_EQ(nets->shows().size(), 1u);
  // The banner state follows the newest view, so its size now reads smart, while views_created
  // counts both.
  auto smart = nets->primary().create_banner_view("u", AdSize::smart_banner(), AdPosition::Top);
  EXPECT_EQ(nets->state_json()["banner"]["size"], "smart");
  EXPECT_EQ(nets->state_json()["banner"]["views_created"], 2);
}

TEST_F(Networks, VideoNetworkUnsupportedNeverInitialisesOrShows) {
  make({{"video", {{"supported", false}}}});
  VideoAdNetwork& v = nets->video();
  EXPECT_FALSE(v.is_supported());
  v.initialize("123", true);
  nets->tick(100);
  EXPECT_FALSE(v.is_ready("video"));
  EXPECT_FALSE(nets->state_json()["video"]["initialized"].get<bool>());
  std::vector<ShowResult> results;
  // Even an unsupported network answers a show: Failed is posted as a job, and the handler sees it
  // only after drain(). results is captured by reference and must outlive that call.
  v.show("video", [&](ShowResult r) { results.push_back(r); });
  nets->tick(101);
  EXPECT_TRUE(results.empty());  // results only reach the handler through the main thread
  drain();
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_TRUE(nets->shows().empty());
}

TEST_F(Networks, VideoPlacementsBecomeReadyAfterInitialising) {
  make({{"video", {{"ready_latency", 2.0}, {"ready", {{"rewardedVideo", false}}}}}});
  VideoAdNetwork& v = nets->video();
  EXPECT_FALSE(v.is_ready("video"));
  nets->tick(1);
  // The latency of 2.0 counts from this call at time 1, not from the start, so placements are
  // ready at 3.0 and not yet at 2.9.
  v.initialize("game-7", true);
  nets->tick(2.9);
  EXPECT_FALSE(v.is_ready("video"));
  nets->tick(3.0);
  EXPECT_TRUE(v.is_ready("video"));
  // Set to false in the changes, so initialising does not make it ready; a name that was never
  // configured is not ready either.
  EXPECT_FALSE(v.is_ready("rewardedVideo"));
  EXPECT_FALSE(v.is_ready("unknown"));
  json s = nets->state_json()["video"];
  EXPECT_EQ(s["game_id"], "game-7");
  EXPECT_EQ(s["test_mode"], true);
  v.initialize("other", false);  // ignored once initialised
  EXPECT_EQ(nets->state_json()["video"]["game_id"], "game-7");
}

TEST_F(Networks, VideoResultFollowsThePlayer) {
  struct Case {
    const char* player;
    ShowResult result;
  };
  // Closing a video counts as Skipped; only a video played to its end gives Finished.
  for (auto c : {Case{"finish", ShowResult::Finished}, Case{"skip", ShowResult::Skipped},
                 Case{"close", ShowResult::Skipped}, Case{"fail", ShowResult::Failed}}) {
    SCOPED_TRACE(c.player);
    make({{"video", {{"ready_latency", 0}, {"player", c.player}, {"show_seconds", 1}}}});
    VideoAdNetwork& v = nets->video();
    v.initialize("g", false);
    std::vector<ShowResult> results;
    // With a ready latency of 0 the placement can be shown right after initialize, without a tick
    // in between.
    v.show("video", [&](ShowResult r) { results.push_back(r); });
    // A placement being played is not ready for a second show.
    EXPECT_EQ(v.is_ready("video"), std::string(c.player) == "fail");
    // The show runs from 0 to 1, so at 0.5 it is still on screen and has no result, except for
    // fail, which puts nothing on screen.
    nets->tick(0.5);
    drain();
    if (std::string(c.player) != "fail") {
      EXPECT_TRUE(results.empty());
      EXPECT_EQ(nets->state_json()["showing"]["format"], "video");
    }
    nets->tick(1);
    drain();
    EXPECT_EQ(results, std::vector<ShowResult>{c.result});
    // Unlike the rewarded video above, which a show uses up, a video placement is ready again once
    // it has ended.
    EXPECT_TRUE(v.is_ready("video"));
  }
}

TEST_F(Networks, ConsentRecordKeepsTheLastConsentText) {
  VideoAdNetwork& v = nets->video();
  EXPECT_TRUE(nets->state_json()["video"]["consent"].is_null());
  // Consent under another category is ignored; only metadata named gdpr reaches the record, where
  // a later value replaces the earlier one and stays text, not a boolean.
  MetaData other{"other", {{"consent", "true"}}};
  v.set_metadata(other);
  EXPECT_TRUE(nets->state_json()["video"]["consent"].is_null());
  MetaData gdpr{"gdpr", {}};
  gdpr.set("consent", "false");
  v.set_metadata(gdpr);
  EXPECT_EQ(nets->state_json()["video"]["consent"], "false");
  gdpr.set("consent", "true");
  v.set_metadata(gdpr);
  EXPECT_EQ(nets->state_json()["video"]["consent"], "true");
}

TEST(SimulationConfigTest, BadChangesAreRefusedWhole) {
  // One mistake per entry: a wrong type, a negative latency, an unknown action, a misspelt key, a
  // number for a flag, a string for a number, an unknown section, and an array at the top.
  const json bad[] = {
      {{"primary", {{"interstitial", {{"fill", "yes"}}}}}},
      {{"primary", {{"interstitial", {{"latency", -1}}}}}},
      {{"primary", {{"player", "dance"}}}},
      {{"primary", {{"banner", {{"fil", true}}}}}},
      {{"video", {{"ready", {{"video", 1}}}}}},
      {{"video", {{"supported", true}, {"show_seconds", "3"}}}},
      {{"audio", {}}},
      json::array(),
  };
  for (const json& changes : bad) {
    SCOPED_TRACE(changes.dump());
    SimulationConfig c;
    c.primary.interstitial.fill = true;
    // Set opposite to the sixth entry, whose valid supported value stands beside a bad
    // show_seconds. If apply wrote values before checking the rest, this would turn true.
    c.video.supported = false;
    EXPECT_NE(c.apply(changes), "");
    EXPECT_TRUE(c.primary.interstitial.fill);
    EXPECT_FALSE(c.video.supported);
  }
}

TEST(SimulationConfigTest, ChangesOnlyWhatIsNamed) {
  SimulationConfig c;
  c.video.ready = {{"video", true}};
  // Changes merge at every depth: rewarded loses its fill but keeps its latency of 1.0, the
  // primary player leaves the video player at Finish, and the ready map gains a placement without
  // dropping the one it had.
  ASSERT_EQ(c.apply({{"primary", {{"rewarded", {{"fill", false}}}, {"player", "wait"}}},
                     {"video", {{"ready", {{"rewardedVideo", true}}}}}}),
            "");
  EXPECT_FALSE(c.primary.rewarded.fill);
  EXPECT_EQ(c.primary.rewarded.latency, 1.0);
  EXPECT_TRUE(c.primary.interstitial.fill);
  EXPECT_EQ(c.primary.player, PlayerAction::Wait);
  EXPECT_EQ(c.video.player, PlayerAction::Finish);
  EXPECT_TRUE(c.video.ready.at("video"));
  EXPECT_TRUE(c.video.ready.at("rewardedVideo"));
}

}  // namespace
