// Creation and start-up of the ad service: its steps, test mode, consent, running ahead
// of other start handlers, surviving loads, and a second SDK object.
#include <filesystem>
#include <fstream>

#include "AdFixture.h"
#include "ads/ContentSettings.h"
#include "platform/engine/Json.h"
#include "platform/engine/PrefStore.h"

using namespace adtest;

namespace {

// Notes at start whether the ad service was already registered.
struct SeesInstance : kb::Component {
  KB_COMPONENT(SeesInstance)
 public:
  static inline int starts = 0, saw = 0;
  void start() override {
    ++starts;
    saw += TulvaneSDK::instance ? 1 : 0;
  }
};

void register_probe() {
  static bool done = false;
  if (!done) kb::TypeRegistry::add<SeesInstance>();
  done = true;
}

class Startup : public AdTest {};

TEST_F(Startup, StartUpInitialisesBothNetworksAndRequestsEachFormat) {
  TulvaneSDK* sdk = start_sdk({{"isTest", false},
                               {"appid", "app-1"},
                               {"bannerID", "unit-b"},
                               {"interestitialID", "unit-i"},
                               {"admobRewarded", "unit-r"},
                               {"videoNetIdAndroid", "game-9"},
                               {"banner", true}});
  ASSERT_NE(sdk, nullptr);
  json s = state();
  EXPECT_EQ(s["primary"]["initialized"], true);
  EXPECT_EQ(s["primary"]["app_id"], "app-1");
  EXPECT_EQ(s["primary"]["unit_ids"],
            (json{{"banner", "unit-b"}, {"interstitial", "unit-i"}, {"rewarded", "unit-r"}}));
  EXPECT_EQ(s["interstitial"], "requested");
  EXPECT_EQ(s["banner"]["views_created"], 1);
  EXPECT_EQ(s["banner"]["visible"], false);  // created and loaded, shown only on request
  EXPECT_EQ(s["video"]["initialized"], true);
  EXPECT_EQ(s["video"]["game_id"], "game-9");
  EXPECT_EQ(s["video"]["test_mode"], false);
  EXPECT_EQ(t->app().sleep_timeout(), -1);
  EXPECT_TRUE(sdk->request.id != 0);
  EXPECT_NE(sdk->rewardBasedVideo, nullptr);
  // The interstitial was asked to show at once, before it loaded: nothing appeared.
  settle();
  EXPECT_TRUE(state()["shows"].empty());
  EXPECT_TRUE(sdk->adLoaded);
  EXPECT_TRUE(kbtest::TestEngine::logged("HandleAdLoaded event received"));
  EXPECT_TRUE(kbtest::TestEngine::logged("HandleRewardBasedVideoLoaded event received"));
}

TEST_F(Startup, TestModeReplacesTheThreeUnitIdsBeforeTheFirstRequest) {
  start_sdk({{"isTest", true},
             {"appid", "app-1"},
             {"bannerID", "unit-b"},
             {"interestitialID", "unit-i"},
             {"admobRewarded", "unit-r"},
             {"videoNetIdAndroid", "game-9"},
             {"banner", true}});
  json s = state();
  EXPECT_EQ(s["primary"]["unit_ids"],
            (json{{"banner", "ca-app-pub-3940256099942544/6300978111"},
                  {"interstitial", "ca-app-pub-3940256099942544/1033173712"},
                  {"rewarded", "ca-app-pub-3940256099942544/5224354917"}}));
  EXPECT_EQ(s["primary"]["app_id"], "app-1");
  EXPECT_EQ(s["video"]["game_id"], "game-9");
  EXPECT_EQ(s["video"]["test_mode"], true);
}

TEST_F(Startup, NoBannerFlagNoBannerViewAndBannerCallsDoNothing) {
  TulvaneSDK* sdk = start_sdk({{"banner", false}});
  EXPECT_EQ(state()["banner"]["views_created"], 0);
  sdk->ShowBanner();
  sdk->HideBanner();
  sdk->RemoveAds();
  EXPECT_EQ(state()["banner"]["views_created"], 0);
  EXPECT_TRUE(state()["shows"].empty());
}

TEST_F(Startup, BannerSizeAndPositionReachTheNetwork) {
  struct Case {
    int size;
    int position;
    json expected_size;
    int expected_position;
  };
  const Case cases[] = {
      {0, 1, json::array({320, 50}), 1},
      {1, 2, json::array({300, 250}), 2},
      {2, 3, json::array({468, 60}), 3},
      {3, 5, json::array({728, 90}), 5},
      {4, 6, "smart", 6},
      {9, 0, "smart", 0},                  // outside the enumeration: the default smart banner
      {0, 12, json::array({320, 50}), 0},  // no such anchor: top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TulvaneSDK::instance = {};  // lets the next scene's SDK register and build its banner
    start_sdk({{"banner", true}, {"bannerSize", c.size}, {"bannerPosition", c.position}});
    json b = state()["banner"];
    EXPECT_EQ(b["size"], c.expected_size);
    EXPECT_EQ(b["position"], c.expected_position);
  }
}

TEST_F(Startup, ConsentFollowsTheStoredAnswerAndTheSplashAgreement) {
  TulvaneSDK* sdk = start_sdk();
  EXPECT_EQ(state()["video"]["consent"], "false");
  // The player agrees on the splash: the store is written, then the SDK is told.
  t.prefs().set_int("Agree", 1);
  sdk->AgreedUserConsentForVideoNetAds();
  EXPECT_EQ(state()["video"]["consent"], "true");
}

TEST_F(Startup, ConsentIsTrueAtStartUpWhenThePlayerAgreedBefore) {
  t.prefs().set_int("Agree", 1);
  start_sdk();
  EXPECT_EQ(state()["video"]["consent"], "true");
}

TEST_F(Startup, UnsupportedVideoNetworkIsNeverInitialised) {
  configure({{"video", {{"supported", false}}}});
  TulvaneSDK* sdk = start_sdk();
  settle(1);
  EXPECT_EQ(state()["video"]["initialized"], false);
  sdk->ShowInterestitial();  // the primary interstitial only
  t.step();
  EXPECT_EQ(shows(state()), std::vector<std::string>{"primary:interstitial"});
}

TEST_F(Startup, StartRunsAheadOfOtherStartHandlersOfTheFirstScene) {
  register_probe();
  SeesInstance::starts = SeesInstance::saw = 0;
  // The probe comes first in the file; the SDK still starts first.
  ASSERT_EQ(t.load_text(R"({"objects": [
      {"name": "Probe", "components": [{"type": "SeesInstance"}]},
      {"name": "Ads", "components": [{"type": "TulvaneSDK"}]}]})"),
            "");
  t.step();
  EXPECT_EQ(SeesInstance::starts, 1);
  EXPECT_EQ(SeesInstance::saw, 1);
}

TEST_F(Startup, SdkSurvivesSceneLoadsAndASecondSdkObjectChangesNothing) {
  TulvaneSDK* sdk = start_sdk({{"banner", true}, {"appid", "first"}});
  RewardCounter counter;
  sdk->rewarderVideoEvent += counter.callback();
  settle();
  ASSERT_EQ(t.load_text(R"({"objects": [
      {"name": "Other", "components": [{"type": "TulvaneSDK", "appid": "second", "banner": true,
                                         "isTest": false, "interestitialID": "other-unit"}]}]})",
                        "Later"),
            "");
  EXPECT_EQ(t.find("Other"), nullptr);  // gone at creation, before any start
  t.step(3);
  EXPECT_EQ(TulvaneSDK::instance.get(), sdk);
  EXPECT_EQ(t.find("Ads"), &sdk->game_object());  // kept across the load
  EXPECT_EQ(t.find("Other"), nullptr);            // destroyed at creation
  EXPECT_EQ(sdk->rewarderVideoEvent.size(), 1u);
  json s = state();
  EXPECT_EQ(s["banner"]["views_created"], 1);
  EXPECT_EQ(s["primary"]["app_id"], "first");
  EXPECT_NE(s["primary"]["unit_ids"]["interstitial"], "other-unit");
  int sdk_objects = 0;
  t->for_each_component([&](kb::Component& c) { sdk_objects += c.type().name == "TulvaneSDK"; });
  EXPECT_EQ(sdk_objects, 1);
}

TEST_F(Startup, SplashSceneHoldsTheSdkAsTheFirstSceneOfTheBuild) {
  EXPECT_EQ(t->build_list().at(0), "Splash");
  ASSERT_EQ(t.load("Splash"), "");
  t.step();
  TulvaneSDK* sdk = TulvaneSDK::instance.get();
  ASSERT_NE(sdk, nullptr);
  EXPECT_FALSE(sdk->appid.empty());  // from content/settings.json
  EXPECT_FALSE(sdk->bundleIdentifier.empty());
  EXPECT_NE(sdk->videoPanelPrefeb.get(), nullptr);
  EXPECT_EQ(state()["primary"]["app_id"], sdk->appid);
}

// Each key of the settings file's section lands in the SDK's field of that name as the SDK
// is created, before a scene or test mode changes anything.
TEST_F(Startup, CreationTakesEverySettingOfTheContentFile) {
  const json& settings = content_settings_section(t.engine(), "TulvaneSDK");
  ASSERT_TRUE(settings.is_object() && !settings.empty());
  TulvaneSDK sdk;
  const kb::TypeInfo& type = sdk.type();
  for (auto& [key, value] : settings.items()) {
    const kb::FieldInfo* f = type.field(key);
    ASSERT_NE(f, nullptr) << key;
    EXPECT_EQ(kb::to_json(f->get(type.field_ptr(sdk, *f), t->live_context())), value) << key;
  }
}

}  // namespace

namespace {

// Outside an engine nothing is read from the settings: only the constructor's defaults.
TEST(TulvaneSDKDefaults, ConstructorSetsOnlyTheNamedDefaults) {
  ASSERT_FALSE(kb::Engine::exists());
  TulvaneSDK sdk;
  EXPECT_EQ(sdk.bannerSize, BannerSize::SmartBanner);
  EXPECT_EQ(sdk.bannerPosition, kb::adnet::AdPosition::Top);
  EXPECT_EQ(sdk.placementIdRewarded, "rewardedVideo");
  EXPECT_EQ(sdk.placementIdVideoNet, "video");
  EXPECT_FALSE(sdk.banner);
  EXPECT_FALSE(sdk.isTest);
  EXPECT_TRUE(sdk.appid.empty() && sdk.bannerID.empty() && sdk.moreGames.empty());
  EXPECT_FALSE(sdk.isRewardBasedAd || sdk.adLoaded);
}

// A faulty setting is logged and skipped, and the rest of the section still applies.
TEST(TulvaneSDKDefaults, AFaultySettingIsLoggedAndTheOthersStillApply) {
  auto dir = std::filesystem::path(testing::TempDir()) / "kb_faulty_settings";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "settings.json") << R"({"TulvaneSDK": {"bannerSize": "large",
      "appid": "app-1", "noSuchField": 1, "isTest": true, "banner": 1}})";
  kb::Engine::Options options;
  options.content_dir = dir;
  kbtest::TestEngine t(options);
  TulvaneSDK sdk;
  EXPECT_EQ(sdk.appid, "app-1");
  EXPECT_TRUE(sdk.isTest);
  EXPECT_EQ(sdk.bannerSize, BannerSize::SmartBanner);
  EXPECT_FALSE(sdk.banner);
  EXPECT_TRUE(t.logged("settings: TulvaneSDK.bannerSize: expected an integer, got a string"));
  EXPECT_TRUE(t.logged("settings: TulvaneSDK.banner: expected a bool, got a number"));
  EXPECT_TRUE(t.logged("settings: TulvaneSDK has no field \"noSuchField\""));
  std::filesystem::remove_all(dir);
}

}  // namespace
