/*
 * Plays the video network against a configuration and clock owned by the shared core. Initialising
 * fixes the moment placements become ready, showing needs a ready placement, and the configured
 * player action decides the result. Results are handed back through the core's schedule and post,
 * and a placement counts as not ready while its ad is on screen.
 */
#include "platform/adnet/SimulatedVideoNetwork.h"

#include <nlohmann/json.hpp>

#include "platform/adnet/SimulatedAdNetworks.h"

namespace kb::adnet {

using Job = SimulatedAdNetworks::Job;

bool SimulatedVideoNetwork::is_supported() const { return core_.config().video.supported; }

void SimulatedVideoNetwork::set_metadata(const MetaData& record) {
  if (record.category != "gdpr") return;
  // There is no early exit, so the last of several consent entries wins; a record without one
  // keeps the earlier answer.
  for (auto& [key, value] : record.entries)
    if (key == "consent") consent_ = value;
}

void SimulatedVideoNetwork::initialize(std::string_view game_id, bool test_mode) {
  // Unsupported platforms never initialise; a second initialise is ignored, as on a device.
  if (!is_supported() || initialized_) return;
  initialized_ = true;
  game_id_ = std::string(game_id);
  test_mode_ = test_mode;
  // Fixed once: initialised at 10 with a latency of 1, placements stay unready until 11, even if
  // the latency is changed in between.
  ready_at_ = core_.now() + core_.config().video.ready_latency;
}

bool SimulatedVideoNetwork::is_ready(std::string_view placement_id) const {
  if (!is_supported() || !initialized_ || core_.now() < ready_at_) return false;
  if (on_screen_.count(placement_id)) return false;
  auto& ready = core_.config().video.ready;
  auto it = ready.find(placement_id);
  return it != ready.end() && it->second;
}

void SimulatedVideoNetwork::show(std::string_view placement_id, ResultHandler handler) {
  // The handler is captured by value because the scheduled job can outlive this call's parameters.
  auto deliver = [this, handler](ShowResult result) {
    core_.schedule(0, false, [this, handler, result]() -> Job {
      return [this, handler, result] { core_.post([handler, result] { handler(result); }); };
    });
  };
  if (!is_ready(placement_id)) {
    deliver(ShowResult::Failed);
    return;
  }
  const VideoBehaviour& v = core_.config().video;
  // Copied because the callback below needs the name after the caller's view may be gone.
  std::string placement(placement_id);
  if (v.player == PlayerAction::Fail) {
    core_.record_failed_show("video", placement);
    deliver(ShowResult::Failed);
    return;
  }
  on_screen_.insert(placement);
  core_.put_on_screen("video", placement, v.player, v.show_seconds,
                      [this, placement, deliver](PlayerAction how) {
                        // Erased before the result is delivered, so a handler that shows the same
                        // placement again does not find it still on screen.
                        on_screen_.erase(placement);
                        deliver(how == PlayerAction::Finish ? ShowResult::Finished
                                : how == PlayerAction::Fail ? ShowResult::Failed
                                                            : ShowResult::Skipped);
                      });
}

void SimulatedVideoNetwork::add_state(nlohmann::json& out) const {
  using nlohmann::json;
  json ready = json::object();
  // Reports what is_ready answers now, not the configured flag, so a placement set to true reads
  // false before the latency has passed.
  for (auto& [placement, on] : core_.config().video.ready) ready[placement] = is_ready(placement);
  out["video"] = {{"supported", is_supported()},
                  {"initialized", initialized_},
                  {"test_mode", test_mode_},
                  {"game_id", initialized_ ? json(game_id_) : json(nullptr)},
                  {"consent", consent_ ? json(*consent_) : json(nullptr)},
                  {"ready", ready}};
}

}  // namespace kb::adnet
