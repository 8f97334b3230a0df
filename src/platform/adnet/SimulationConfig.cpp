/*
 * Turns JSON into settings for the simulated networks and back. Each reader returns an error text,
 * empty on success, and the first error travels straight up to SimulationConfig::apply. The
 * readers write into a working copy, which replaces the live settings only after both sections
 * have passed. Writing uses the same key names and action table as reading, so the output can be
 * fed back in.
 */
#include "platform/adnet/SimulationConfig.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kb::adnet {
namespace {

using nlohmann::json;

struct Names {
  PlayerAction action;
  const char* name;
};
// Searched in both directions, by name and by action. A new action needs a row here, and the list
// of names in read_player's message is written out separately.
constexpr Names kActions[] = {
    {PlayerAction::Finish, "finish"}, {PlayerAction::Skip, "skip"},
    {PlayerAction::Close, "close"},   {PlayerAction::Fail, "fail"},
    {PlayerAction::Leave, "leave"},   {PlayerAction::Wait, "wait"},
};

// Runs before a section's values are read, so a misspelt key is reported instead of silently
// ignored. The object check matters too: contains() is simply false on a number or string, which
// would make a wrong type look like an empty change.
std::string check_keys(const json& j, std::string_view where,
                       std::initializer_list<std::string_view> known) {
  if (!j.is_object()) return std::string(where) + ": expected an object";
  for (auto& [k, v] : j.items()) {
    bool found = false;
    for (auto n : known) found = found || k == n;
    if (!found) return std::string(where) + ": unknown entry \"" + k + "\"";
  }
  return {};
}

// As in the other readers, an absent key leaves the output as it was, which is what lets a change
// name only some settings. A key that is present with null is an error, not a reset.
std::string read_bool(const json& j, const char* key, std::string_view where, bool& out) {
  if (!j.contains(key)) return {};
  if (!j[key].is_boolean()) return std::string(where) + "." + key + ": expected a bool";
  out = j[key].get<bool>();
  return {};
}

std::string read_seconds(const json& j, const char* key, std::string_view where, double& out) {
  if (!j.contains(key)) return {};
  const json& v = j[key];
  // The type is tested first because get<double> throws on a non-number. The finite test is for
  // values built in code, since JSON text has no way to write infinity or NaN.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
    return std::string(where) + "." + key + ": expected a number of seconds >= 0";
  out = v.get<double>();
  return {};
}

std::string read_string(const json& j, const char* key, std::string_view where, std::string& out) {
  if (!j.contains(key)) return {};
  if (!j[key].is_string()) return std::string(where) + "." + key + ": expected a string";
  out = j[key].get<std::string>();
  return {};
}

std::string read_player(const json& j, std::string_view where, PlayerAction& out) {
  if (!j.contains("player")) return {};
  const json& v = j["player"];
  // A value that is not a string takes the same path as an unknown name, so both give one message.
  auto a = v.is_string() ? player_action_from_name(v.get<std::string>()) : std::nullopt;
  if (!a) return std::string(where) + ".player: expected finish, skip, close, fail, leave or wait";
  out = *a;
  return {};
}

// An error can leave earlier fields already written: with a good fill and a bad latency, the new
// fill is in out. That is harmless only because apply passes a copy that it discards on error.
std::string read_format(const json& j, const char* key, FormatBehaviour& out) {
  if (!j.contains(key)) return {};
  std::string where = std::string("primary.") + key;
  const json& f = j[key];
  if (auto e = check_keys(f, where, {"fill", "latency", "fail_message"}); !e.empty()) return e;
  if (auto e = read_bool(f, "fill", where, out.fill); !e.empty()) return e;
  if (auto e = read_seconds(f, "latency", where, out.latency); !e.empty()) return e;
  return read_string(f, "fail_message", where, out.fail_message);
}

std::string apply_primary(const json& p, PrimaryBehaviour& out) {
  const char* where = "primary";
  if (auto e = check_keys(
          p, where, {"banner", "interstitial", "rewarded", "player", "show_seconds", "reward"});
      !e.empty())
    return e;
  // Pairs each key with the address of its settings, so one loop fills all three formats in place.
  for (auto [key, fmt] :
       {std::pair{"banner", &out.banner}, std::pair{"interstitial", &out.interstitial},
        std::pair{"rewarded", &out.rewarded}})
    if (auto e = read_format(p, key, *fmt); !e.empty()) return e;
  if (auto e = read_player(p, where, out.player); !e.empty()) return e;
  if (auto e = read_seconds(p, "show_seconds", where, out.show_seconds); !e.empty()) return e;
  if (p.contains("reward")) {
    const json& r = p["reward"];
    if (auto e = check_keys(r, "primary.reward", {"type", "amount"}); !e.empty()) return e;
    if (auto e = read_string(r, "type", "primary.reward", out.reward.type); !e.empty()) return e;
    if (r.contains("amount")) {
      // Unlike the seconds, an amount may be zero or negative; only non-numbers and non-finite
      // values are refused.
      if (!r["amount"].is_number() || !std::isfinite(r["amount"].get<double>()))
        return "primary.reward.amount: expected a number";
      out.reward.amount = r["amount"].get<double>();
    }
  }
  return {};
}

std::string apply_video(const json& v, VideoBehaviour& out) {
  const char* where = "video";
  if (auto e =
          check_keys(v, where, {"supported", "ready", "ready_latency", "player", "show_seconds"});
      !e.empty())
    return e;
  if (auto e = read_bool(v, "supported", where, out.supported); !e.empty()) return e;
  if (v.contains("ready")) {
    if (!v["ready"].is_object()) return "video.ready: expected an object of placement: bool";
    for (auto& [placement, on] : v["ready"].items()) {
      if (!on.is_boolean()) return "video.ready." + placement + ": expected a bool";
      // Merges into the existing map: with a and b ready, {"a": false} changes a and leaves b
      // ready. Entries cannot be removed this way, only set to false.
      out.ready[placement] = on.get<bool>();
    }
  }
  if (auto e = read_seconds(v, "ready_latency", where, out.ready_latency); !e.empty()) return e;
  if (auto e = read_player(v, where, out.player); !e.empty()) return e;
  return read_seconds(v, "show_seconds", where, out.show_seconds);
}

json format_json(const FormatBehaviour& f) {
  // The JSON library turns a braced list of pairs that each start with a string into an object,
  // not an array.
  return {{"fill", f.fill}, {"latency", f.latency}, {"fail_message", f.fail_message}};
}

}  // namespace

// The match is exact and case-sensitive, so "Finish" gives nullopt.
std::optional<PlayerAction> player_action_from_name(std::string_view name) {
  for (auto& n : kActions)
    if (name == n.name) return n.action;
  return std::nullopt;
}

const char* player_action_name(PlayerAction action) {
  for (auto& n : kActions)
    if (n.action == action) return n.name;
  return "finish";
}

std::string SimulationConfig::apply(const json& changes) {
  if (changes.is_null()) return {};
  if (auto e = check_keys(changes, "configuration", {"primary", "video"}); !e.empty()) return e;
  // The readers work on this copy. For a video change with ready_latency 2 and player "jump", the
  // copy gets the 2 before the player is refused, and the live settings keep their old latency.
  SimulationConfig next = *this;
  // Null is accepted only for the whole change; a null section fails the object check in
  // check_keys.
  if (changes.contains("primary"))
    if (auto e = apply_primary(changes["primary"], next.primary); !e.empty()) return e;
  if (changes.contains("video"))
    if (auto e = apply_video(changes["video"], next.video); !e.empty()) return e;
  *this = std::move(next);
  return {};
}

json SimulationConfig::to_json() const {
  // Starts as an object so that an empty map is written as {}. A default json value would be null,
  // which apply_video refuses for ready.
  json ready = json::object();
  for (auto& [placement, on] : video.ready) ready[placement] = on;
  // These keys have to match the lists given to check_keys, or apply would reject this output as
  // having unknown entries.
  return {{"primary",
           {{"banner", format_json(primary.banner)},
            {"interstitial", format_json(primary.interstitial)},
            {"rewarded", format_json(primary.rewarded)},
            {"player", player_action_name(primary.player)},
            {"show_seconds", primary.show_seconds},
            {"reward", {{"type", primary.reward.type}, {"amount", primary.reward.amount}}}}},
          {"video",
           {{"supported", video.supported},
            {"ready", ready},
            {"ready_latency", video.ready_latency},
            {"player", player_action_name(video.player)},
            {"show_seconds", video.show_seconds}}}};
}

}  // namespace kb::adnet
