#pragma once
// The front end's scenes from the game's content in a headless engine, with quick
// simulated ad networks and helpers to press what a player would press.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "ads/TulvaneSDK.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/engine/Application.h"
#include "platform/engine/Ui.h"

namespace fronttest {

using nlohmann::json;

inline kb::Engine::Options options(bool developer = false, std::string prefs = ":memory:") {
  kb::Engine::Options o;
  o.developer = developer;
  o.prefs_path = std::move(prefs);
  return o;
}

// A fresh folder under the system temp folder, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kerbside-front-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

class Front {
 public:
  explicit Front(kb::Engine::Options o = options()) : t(o) {
    // Ads load at once and every shown ad ends by itself in a second.
    EXPECT_EQ(
        nets().configure({{"primary",
                           {{"banner", {{"fill", true}, {"latency", 0.05}}},
                            {"interstitial", {{"fill", true}, {"latency", 0.05}}},
                            {"rewarded", {{"fill", true}, {"latency", 0.05}}},
                            {"player", "finish"},
                            {"show_seconds", 1.0}}},
                          {"video", {{"ready", {{"video", false}, {"rewardedVideo", false}}}}}}),
        "");
  }

  // Loads a scene of the game now and runs its first frame.
  void open(const std::string& scene) {
    ASSERT_EQ(t.load(scene), "");
    t.step();
  }
  std::string scene() { return t->active_scene() ? t->active_scene()->name() : ""; }
  // Presses and releases the element as a tap would; the error when it cannot be pressed.
  std::string click(const std::string& path) {
    kb::GameObject* o = t.find(path);
    if (!o) return "no object at " + path;
    return t->ui().click(*o);
  }
  bool active(const std::string& path) {
    kb::GameObject* o = t.find(path);
    return o && o->active();
  }
  // Set active itself, whatever its parents (a control on a closed panel).
  bool active_self(const std::string& path) {
    kb::GameObject* o = t.find(path);
    return o && o->active_self();
  }
  kb::Component* component(const std::string& path, const std::string& type) {
    kb::GameObject* o = t.find(path);
    const kb::TypeInfo* info = kb::TypeRegistry::find(type);
    return o && info ? o->get_component(*info) : nullptr;
  }
  // Calls a described method as a binding would; false when it could not be called.
  bool call(const std::string& path, const std::string& type, const std::string& method,
            std::vector<kb::Value> args = {}) {
    kb::Component* c = component(path, type);
    return c && t->call_method(c, method, args).ok();
  }
  void back_key() {
    t->input().queue_key(kb::Key::Escape, true);
    t.step();
    t->input().queue_key(kb::Key::Escape, false);
    t.step();
  }
  std::string text(const std::string& path) {
    auto* x = t.get<kb::Text>(path);
    return x ? x->text : "(no text)";
  }

  kb::adnet::SimulatedAdNetworks& nets() { return *kb::adnet::simulated_networks(); }
  json ads() { return nets().state_json(); }
  int shows(const char* format) {
    int n = 0;
    json state = ads();
    for (auto& s : state["shows"]) n += s["format"].get<std::string>() == format;
    return n;
  }
  int prefs_int(std::string_view key) { return t.prefs().get_int(key); }
  float prefs_float(std::string_view key) { return t.prefs().get_float(key); }

  kbtest::TestEngine t;
};

}  // namespace fronttest
