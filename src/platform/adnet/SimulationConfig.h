#pragma once
// What the simulated ad networks do: per format whether a load fills or fails and how
// long it takes, whether the video network serves this platform and which placements it
// has, and what the player does with a shown ad. Read from content/settings.json and
// changed at run time by the driver.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/adnet/PrimaryAdNetwork.h"

namespace kb::adnet {

// What the player does with a shown ad; Wait keeps it on screen until it is ended from
// outside (the driver's ads.end).
enum class PlayerAction { Finish, Skip, Close, Fail, Leave, Wait };
std::optional<PlayerAction> player_action_from_name(std::string_view name);
const char* player_action_name(PlayerAction action);

struct FormatBehaviour {
  bool fill = true;
  double latency = 1.0;  // seconds of unscaled time from load to its event
  std::string fail_message = "No fill";
};

struct PrimaryBehaviour {
  FormatBehaviour banner;
  FormatBehaviour interstitial;
  FormatBehaviour rewarded;
  PlayerAction player = PlayerAction::Finish;
  double show_seconds = 3;  // how long the player takes before the action
  Reward reward{"coins", 1};
};

struct VideoBehaviour {
  bool supported = true;
  std::map<std::string, bool, std::less<>> ready;  // placements that have an ad; others do not
  double ready_latency = 1.0;                      // from initialise to ready placements
  PlayerAction player = PlayerAction::Finish;
  double show_seconds = 3;
};

struct SimulationConfig {
  PrimaryBehaviour primary;
  VideoBehaviour video;

  // Changes only what the object names:
  //   {"primary": {"banner"|"interstitial"|"rewarded": {"fill", "latency", "fail_message"},
  //                "player", "show_seconds", "reward": {"type", "amount"}},
  //    "video": {"supported", "ready": {placement: bool}, "ready_latency", "player",
  //              "show_seconds"}}
  // Null changes nothing. Returns what is wrong, empty when applied; on an error nothing
  // changes.
  std::string apply(const nlohmann::json& changes);
  // Every setting in the form apply takes: applied to a default configuration it gives
  // this one back.
  nlohmann::json to_json() const;
};

}  // namespace kb::adnet
