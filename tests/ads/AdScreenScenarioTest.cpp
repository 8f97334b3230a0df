// The ad test screen driven through the real program: every button pressed, and
// what the ad networks and the opener saw, read back with ads.state, urls and
// analytics.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/KerbsideProcess.h"

using nlohmann::json;

namespace {

// Every member of expected must match: objects by subset, arrays entry by entry
// with the same length, numbers within 1e-6.
std::string mismatch(const json& expected, const json& actual, const std::string& where) {
  if (expected.is_object()) {
    if (!actual.is_object()) return where + ": expected an object, got " + actual.dump();
    for (auto& [k, v] : expected.items()) {
      if (!actual.contains(k)) return where + ": no \"" + k + "\" in " + actual.dump();
      if (auto m = mismatch(v, actual[k], where + "." + k); !m.empty()) return m;
    }
    return {};
  }
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size())
      return where + ": expected " + expected.dump() + ", got " + actual.dump();
    for (size_t i = 0; i < expected.size(); ++i)
      if (auto m = mismatch(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
          !m.empty())
        return m;
    return {};
  }
  if (expected.is_number() && actual.is_number())
    return std::fabs(expected.get<double>() - actual.get<double>()) < 1e-6
               ? std::string()
               : where + ": expected " + expected.dump() + ", got " + actual.dump();
  return expected == actual ? std::string()
                            : where + ": expected " + expected.dump() + ", got " + actual.dump();
}

// Commands with the answer each must give (a subset).
struct Script {
  std::vector<std::pair<json, json>> lines;
  void operator()(json command, json answer = json::object()) {
    if (!answer.contains("ok")) answer["ok"] = true;
    lines.emplace_back(std::move(command), std::move(answer));
  }
  void click(const std::string& button) {
    (*this)({{"op", "click"}, {"path", "Canvas/" + button}});
  }
};

json show(const char* network, const char* format) {
  return {{"network", network}, {"format", format}};
}

TEST(AdScreenScenario, EveryButtonOfTheAdTestScreen) {
  const std::string source = KB_SOURCE_DIR;
  Script s;
  // Quick loads; every shown ad stays up until the script ends it; no
  // video-network fill, so each ad below comes from the primary network.
  s({{"op", "ads.configure"},
     {"primary",
      {{"banner", {{"latency", 0.1}}},
       {"interstitial", {{"latency", 0.1}}},
       {"rewarded", {{"latency", 0.1}}},
       {"player", "wait"}}},
     {"video", {{"ready", {{"video", false}, {"rewardedVideo", false}}}}}});
  s({{"op", "step"}});
  s({{"op", "ads.state"}},
    {{"primary",
      {{"initialized", true},
       {"unit_ids",
        {{"banner", "ca-app-pub-3940256099942544/6300978111"},
         {"interstitial", "ca-app-pub-3940256099942544/1033173712"},
         {"rewarded", "ca-app-pub-3940256099942544/5224354917"}}}}},
     // The splash shows the banner at start.
     {"banner", {{"views_created", 1}, {"visible", true}, {"size", "smart"}, {"position", 0}}},
     {"interstitial", "requested"},
     {"video", {{"initialized", true}, {"test_mode", true}, {"consent", "false"}}},
     {"pending_reward", false},
     {"showing", nullptr}});
  // From the splash to the ad test screen, through its developer button.
  s.click("DevButton");
  s({{"op", "step"}, {"frames", 2}}, {{"scene", "TulvaneSDK"}});
  s({{"op", "run"}, {"seconds", 0.5}});
  s({{"op", "ads.state"}}, {{"interstitial", "loaded"}, {"rewarded_loaded", true}});

  s.click("ShowBannerButton");
  s({{"op", "ads.state"}}, {{"banner", {{"visible", true}}}});
  s.click("HidBannerButton");
  s({{"op", "ads.state"}}, {{"banner", {{"visible", false}}}});

  s.click("AdBeforeGPButton");
  s({{"op", "ads.state"}}, {{"showing", show("primary", "interstitial")}});
  s({{"op", "analytics"}}, {{"events", {"iOS Admob Inerstital : Shown"}}});
  s({{"op", "ads.end"}, {"how", "close"}}, {{"ended", show("primary", "interstitial")}});
  s({{"op", "step"}, {"frames", 3}});
  s({{"op", "ads.state"}},
    {{"showing", nullptr}, {"interstitial", "closed"}, {"sdk", {{"adLoaded", false}}}});
  // Within 10 s of the close the primary interstitial is not used.
  s.click("AdoOnLCButton");
  s({{"op", "ads.state"}}, {{"showing", nullptr}});
  s({{"op", "analytics"}},
    {{"events", {"iOS Admob Inerstital : Shown", "iOS Admob Inerstital : Not Shown"}}});

  s.click("MoreGamesButton");
  s.click("FaceBookButton");
  s.click("TwitterButton");
  s.click("GmailButton");
  s({{"op", "urls"}},
    {{"urls",
      {{{"url", "https://play.google.com/store/apps/developer?id=Tulvane+Games"}, {"opened", true}},
       {{"url", "https://www.facebook.com/TulvaneGames"}, {"opened", true}},
       {{"url",
         "mailto:support@tulvane-games.example?subject=com.tulvane."
         "kerbside&body=Regarding%20Game%"
         "0a"},
        {"opened", true}}}}});

  // The rewarded-coin button: 200 coins when the video is watched to the end.
  s.click("RewardButton");
  s({{"op", "ads.state"}}, {{"showing", show("primary", "rewarded")}, {"pending_reward", true}});
  s({{"op", "ads.end"}, {"how", "finish"}}, {{"ended", show("primary", "rewarded")}});
  s({{"op", "step"}, {"frames", 3}});
  s({{"op", "prefs.get"}, {"key", "Coins"}}, {{"value", 200}});
  s({{"op", "ads.state"}}, {{"pending_reward", false}, {"rewarded_loaded", false}});

  // Ten seconds after the close a new interstitial has been requested and
  // loaded.
  s({{"op", "run"}, {"seconds", 10.5}});
  s({{"op", "ads.state"}}, {{"interstitial", "loaded"}});
  s.click("AdoOnLCButton");
  s({{"op", "ads.state"}}, {{"showing", show("primary", "interstitial")}});
  s({{"op", "ads.end"}, {"how", "skip"}});
  s({{"op", "step"}, {"frames", 3}});

  // Reloading the test scene keeps the one ad service and its banner view.
  s.click("ReloadSceneButton");
  s({{"op", "step"}, {"frames", 2}}, {{"scene", "TulvaneSDK"}});
  s({{"op", "ads.state"}},
    {{"banner", {{"views_created", 1}}},
     {"sdk", {{"path", "TulvaneSDK"}, {"subscribers", 1}}},
     {"shows",
      {{{"network", "primary"}, {"format", "banner"}},
       {{"network", "primary"}, {"format", "interstitial"}, {"ended", "close"}},
       {{"network", "primary"}, {"format", "rewarded"}, {"ended", "finish"}},
       {{"network", "primary"}, {"format", "interstitial"}, {"ended", "skip"}}}}});
  s({{"op", "ads.end"}, {"how", "finish"}}, {{"ok", false}});
  s({{"op", "ads.end"}, {"how", "wait"}}, {{"ok", false}});
  s({{"op", "ads.configure"}, {"video", {{"supported", "yes"}}}}, {{"ok", false}});
  s({{"op", "quit"}});

  kbtest::TempDir dir;
  std::string script = (dir.path / "ads.jsonl").string();
  {
    std::ofstream out(script);
    for (auto& [command, answer] : s.lines) out << command.dump() << "\n";
  }
  auto r = kbtest::run_kerbside(
      {"--headless", "--drive", "--dev", "--content", source + "/content", "--prefs", ":memory:"},
      script);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto answers = r.out_lines();
  ASSERT_EQ(answers.size(), s.lines.size()) << r.out;
  for (size_t i = 0; i < answers.size(); ++i) {
    json a = json::parse(answers[i], nullptr, false);
    EXPECT_EQ(mismatch(s.lines[i].second, a, s.lines[i].first.dump()), "");
  }
}

}  // namespace
