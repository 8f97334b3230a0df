#include "app/WindowAds.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "app/DriverOps.h"
#include "app/SessionOps.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/engine/AdOverlay.h"
#include "platform/engine/Log.h"

namespace kb::app {

namespace {

// How each kind of full-screen ad plays: a still interstitial closes after a countdown;
// rewarded videos play out (closing early forfeits the reward); the plain video can be
// skipped. The ad has been up since it went on the networks' screen, in real time, so a
// paused game does not hold its countdown.
AdFullscreenView view_for(const adnet::SimulatedAdNetworks::ShowRecord& s, double now) {
  AdFullscreenView v;
  v.network = s.network;
  v.format = s.format;
  if (s.format == "interstitial") {
    v.countdown = 5;
  } else if (s.format == "video") {
    v.countdown = 5;
    v.length = 12;
    v.skippable = true;
    v.title = "Test video";
  } else {
    v.countdown = 5;
    v.length = 12;
    v.title = "Test rewarded video";
  }
  float up = static_cast<float>(std::max(0.0, now - s.shown_at));
  v.elapsed = up;
  v.countdown = std::max(0.0f, v.countdown - up);
  return v;
}

}  // namespace

// Through the driver's ops, so a recording of the window session keeps them and a replay
// makes the same changes.
void WindowAds::begin() {
  if (!adnet::simulated_networks()) return;
  run_session_op({{"op", "ads.configure"},
                  {"primary", {{"player", "wait"}}},
                  {"video", {{"player", "wait"}}}});
}

void WindowAds::sync() {
  AdOverlayState& overlay = ad_overlay();
  adnet::SimulatedAdNetworks* sim = adnet::simulated_networks();
  if (!sim) {
    overlay.banner.visible = false;
    if (shown_) overlay.hide_fullscreen();
    shown_.reset();
    return;
  }

  nlohmann::json state = sim->state_json();
  const nlohmann::json& b = state["banner"];
  overlay.banner.visible = b.value("visible", false) && b.value("loaded", false);
  if (overlay.banner.visible) {
    overlay.banner.network = "primary";
    overlay.banner.position = b.value("position", 1);
    overlay.banner.smart = b["size"].is_string();
    if (b["size"].is_array() && b["size"].size() == 2)
      overlay.banner.size_dp = {b["size"][0].get<float>(), b["size"][1].get<float>()};
  }

  const auto* top = sim->showing();
  std::optional<size_t> now;
  if (top) now = static_cast<size_t>(top - sim->shows().data());
  if (now == shown_) return;
  // The networks' top ad changed: ended by the player, by the driver, or a new one.
  if (shown_ && overlay.fullscreen.active) overlay.hide_fullscreen();
  shown_ = now;
  if (!top) return;
  AdFullscreenView v = view_for(*top, sim->now());
  v.end = [](const std::string& how) {
    try {
      run_session_op({{"op", "ads.end"}, {"how", how}});
    } catch (const DriverError& e) {
      log::warning(std::string("The ad on screen could not be ended: ") + e.what());
    }
  };
  overlay.show_fullscreen(std::move(v));
}

}  // namespace kb::app
