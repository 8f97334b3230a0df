// Ops on the application services: prefs.get, prefs.set, prefs.dump, prefs.sync, log, net,
// urls, analytics.
#include <cmath>
#include <limits>

#include "app/DriverOps.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"

namespace kb::app {
namespace {

const char* kind_name(PrefStore::Kind k) { return k == PrefStore::Kind::Int ? "int" : "float"; }

PrefStore::Kind kind_arg(const json& args) {
  std::string t = optional_string_arg(args, "type").value_or("int");
  if (t == "int") return PrefStore::Kind::Int;
  if (t == "float") return PrefStore::Kind::Float;
  throw DriverError("\"type\" must be int or float");
}

json pref_value(PrefStore& store, const std::string& key, PrefStore::Kind kind) {
  if (kind == PrefStore::Kind::Int) return store.get_int(key);
  return clean(store.get_float(key));
}

// present: the key is stored (type: the kind it is stored as); value: the key read as
// the asked type, as the game would read it.
json prefs_get(const json& args) {
  std::string key = string_arg(args, "key");
  PrefStore::Kind kind = kind_arg(args);
  PrefStore& store = engine().prefs();
  auto stored = store.kind_of(key);
  return {{"value", pref_value(store, key, kind)},
          {"present", stored.has_value()},
          {"type", stored ? json(kind_name(*stored)) : json(nullptr)}};
}

json prefs_set(const json& args) {
  std::string key = string_arg(args, "key");
  PrefStore::Kind kind = kind_arg(args);
  double v = number_arg(args, "value");
  PrefStore& store = engine().prefs();
  if (kind == PrefStore::Kind::Int) {
    if (v != std::floor(v) || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max())
      throw DriverError("\"value\" must be a whole number in the int32 range");
    store.set_int(key, static_cast<int32_t>(v));
  } else {
    if (std::fabs(v) > std::numeric_limits<float>::max())
      throw DriverError("\"value\" is outside the float32 range");
    store.set_float(key, static_cast<float>(v));
  }
  return {{"value", pref_value(store, key, kind)}};
}

json prefs_dump(const json&) {
  json entries = json::array();
  for (auto& e : engine().prefs().dump()) {
    json value = e.kind == PrefStore::Kind::Int ? json(static_cast<int32_t>(e.value))
                                                : json(clean(static_cast<float>(e.value)));
    entries.push_back({{"key", e.key}, {"type", kind_name(e.kind)}, {"value", value}});
  }
  return {{"entries", entries}};
}

// Waits until every frame so far is in the file (or its commit failed and waits for a retry).
json prefs_sync(const json&) {
  Engine& e = engine();
  PrefStore& store = e.prefs();
  store.flush();
  if (store.committed_batches() < store.handed_batches())
    throw DriverError("the save file could not be written; values stored since frame " +
                      std::to_string(store.committed_frame()) + " are kept for a retry");
  return {{"frame", e.frame_count()}, {"committed_frame", store.committed_frame()}};
}

json log_lines(const json&) {
  json lines = json::array();
  for (auto& l : log::take_captured())
    lines.push_back({{"level", log::level_name(l.level)}, {"text", l.text}});
  return {{"lines", lines}};
}

// reachable: true or false overrides what the game sees; null goes back to the
// machine's own interfaces.
json net(const json& args) {
  Application& app = engine().app();
  if (!args.contains("reachable")) throw DriverError("missing \"reachable\"");
  if (args["reachable"].is_null())
    app.set_network_override(std::nullopt);
  else
    app.set_network_override(bool_arg(args, "reachable", true));
  return {{"reachable", app.network_reachable()}};
}

json urls(const json&) {
  json out = json::array();
  for (auto& u : engine().app().urls()) out.push_back({{"url", u.url}, {"opened", u.opened}});
  return {{"urls", out}};
}

json analytics(const json&) { return {{"events", engine().app().analytics_events()}}; }

}  // namespace

void add_service_ops() {
  add_driver_op("prefs.get", prefs_get);
  add_driver_op("prefs.set", prefs_set);
  add_driver_op("prefs.dump", prefs_dump);
  add_driver_op("prefs.sync", prefs_sync);
  add_driver_op("log", log_lines);
  add_driver_op("net", net);
  add_driver_op("urls", urls);
  add_driver_op("analytics", analytics);
}

}  // namespace kb::app
