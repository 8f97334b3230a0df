// Ops on the simulated ad networks and the ad service: ads.configure (what the
// networks do from now on), ads.state (what they and the ad service hold),
// ads.end (the player ends the ad on screen).
#include "app/DriverOpsAds.h"

#include "ads/TulvaneSDK.h"
#include "app/DriverOps.h"
#include "platform/adnet/AdNetworks.h"

namespace kb::app {
namespace {

adnet::SimulatedAdNetworks& networks() {
  adnet::SimulatedAdNetworks* n = adnet::simulated_networks();
  if (!n) throw DriverError("no ad networks are installed");
  return *n;
}

// primary: {banner, interstitial, rewarded: {fill, latency, fail_message},
// player, show_seconds, reward}; video: {supported, ready: {placement: bool},
// ready_latency, player, show_seconds}. Only what is named changes; a bad entry
// changes nothing.
json ads_configure(const json& args) {
  json changes = json::object();
  for (const char* part : {"primary", "video"})
    if (const json* v = find_arg(args, part)) changes[part] = *v;
  if (changes.empty()) throw DriverError("give \"primary\" and/or \"video\"");
  if (std::string error = networks().configure(changes); !error.empty()) throw DriverError(error);
  return json::object();
}

json ads_state(const json&) {
  json out = networks().state_json();
  TulvaneSDK* sdk = TulvaneSDK::instance.get();
  out["pending_reward"] = sdk && sdk->isRewardBasedAd;
  out["sdk"] = sdk ? json{{"path", path_answer(&sdk->game_object())},
                          {"adLoaded", sdk->adLoaded},
                          {"isRewardBasedAd", sdk->isRewardBasedAd},
                          {"subscribers", sdk->rewarderVideoEvent.size()}}
                   : json(nullptr);
  return out;
}

// how: finish, skip, close, fail or leave. The network's events follow in the
// next frames.
json ads_end(const json& args) {
  std::string how = string_arg(args, "how");
  auto action = adnet::player_action_from_name(how);
  if (!action || *action == adnet::PlayerAction::Wait)
    throw DriverError("\"how\" must be finish, skip, close, fail or leave");
  adnet::SimulatedAdNetworks& n = networks();
  const adnet::SimulatedAdNetworks::ShowRecord* top = n.showing();
  if (!top) throw DriverError("no ad is being shown");
  json ended = {{"network", top->network}, {"format", top->format}};
  n.end_showing(*action);
  return {{"ended", ended}};
}

}  // namespace

void add_ads_ops() {
  add_driver_op("ads.configure", ads_configure);
  add_driver_op("ads.state", ads_state);
  add_driver_op("ads.end", ads_end);
}

}  // namespace kb::app
