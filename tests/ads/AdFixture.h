#pragma once
// A headless engine with the ad service in a scene, fast simulated networks, and
// helpers to read what the networks and the application saw.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "ads/TulvaneSDK.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/engine/Application.h"

namespace adtest {

using nlohmann::json;

class AdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Quick loads and shows, both video placements filled: tests change what they test.
    configure({{"primary",
                {{"banner", {{"fill", true}, {"latency", 0.1}}},
                 {"interstitial", {{"fill", true}, {"latency", 0.1}}},
                 {"rewarded", {{"fill", true}, {"latency", 0.1}}},
                 {"player", "finish"},
                 {"show_seconds", 1.0}}},
               {"video",
                {{"supported", true},
                 {"ready", {{"video", true}, {"rewardedVideo", true}}},
                 {"ready_latency", 0.1},
                 {"player", "finish"},
                 {"show_seconds", 1.0}}}});
  }

  kb::adnet::SimulatedAdNetworks& nets() { return *kb::adnet::simulated_networks(); }
  void configure(const json& changes) { ASSERT_EQ(nets().configure(changes), ""); }
  json state() { return nets().state_json(); }

  // A scene "Ads" with one SDK object of these fields (over content/settings.json) and
  // any further objects; started by one frame.
  TulvaneSDK* start_sdk(const json& fields = json::object(), json more_objects = json::array()) {
    json sdk = {{"type", "TulvaneSDK"}};
    for (auto& [k, v] : fields.items()) sdk[k] = v;
    json objects = json::array({{{"name", "Ads"}, {"components", json::array({sdk})}}});
    for (auto& o : more_objects) objects.push_back(o);
    std::string error = t.load_text(json{{"objects", objects}}.dump(), "Ads");
    EXPECT_EQ(error, "");
    t.step();
    return TulvaneSDK::instance.get();
  }

  // Runs until loads of `latency` seconds have been reported to the SDK.
  void settle(double seconds = 0.2) { t.run(seconds); }

  const std::vector<std::string>& analytics() { return t->app().analytics_events(); }
  std::vector<std::string> urls() {
    std::vector<std::string> out;
    for (auto& u : t->app().urls()) out.push_back(u.url);
    return out;
  }
  static std::vector<std::string> shows(const json& s) {
    std::vector<std::string> out;
    for (auto& e : s["shows"])
      out.push_back(e["network"].get<std::string>() + ":" + e["format"].get<std::string>());
    return out;
  }

  kbtest::TestEngine t;
};

// Counts rewards and their results.
struct RewardCounter {
  std::vector<bool> results;
  RewarderVideoEvent callback() {
    return RewarderVideoEvent([this](bool r) { results.push_back(r); });
  }
};

}  // namespace adtest
