/*
 * Holds the op table and the driver's state, and gives ops shared ways to read arguments and build
 * answers. install_driver_ops fills the table group by group, and find_driver_op looks ops up in
 * it. The argument helpers throw DriverError for a missing or unsuitable value, so an op can use
 * what they return without testing it again. The answer helpers strip float noise and negative
 * zeros so that answers read cleanly.
 */
#include "app/DriverOps.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "app/DriverOpsAds.h"
#include "platform/engine/Application.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace kb::app {
namespace {

// A local static is built on first use, so ops can be added at any point of startup. std::less<>
// allows lookup by string_view without building a string.
std::map<std::string, DriverOp, std::less<>>& op_table() {
  static std::map<std::string, DriverOp, std::less<>> table;
  return table;
}

std::string quoted(const char* name) { return std::string("\"") + name + "\""; }

const json& required(const json& args, const char* name) {
  const json* v = find_arg(args, name);
  if (!v) throw DriverError("missing " + quoted(name));
  return *v;
}

float vector_entry(const json& v, const char* name, size_t i) {
  if (!v[i].is_number()) throw DriverError(quoted(name) + " must hold numbers");
  return v[i].get<float>();
}

}  // namespace

void add_driver_op(std::string name, DriverOp op) { op_table()[std::move(name)] = std::move(op); }

// The pointer stays valid while further ops are added, because std::map does not move its
// elements; replacing an op changes the function it points to.
const DriverOp* find_driver_op(std::string_view name) {
  auto& table = op_table();
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

void install_driver_ops() {
  static bool done = false;
  if (done) return;
  // Set before the groups register, so a nested call returns at once.
  done = true;
  add_time_ops();
  add_scene_ops();
  add_object_ops();
  add_render_ops();
  add_ui_ops();
  add_service_ops();
  add_control_ops();
  add_ads_ops();
  add_vehicle_ops();
  add_record_ops();
}

DriverState& driver_state() {
  static DriverState state;
  return state;
}

const json* find_arg(const json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string string_arg(const json& args, const char* name) {
  const json& v = required(args, name);
  if (!v.is_string()) throw DriverError(quoted(name) + " must be a string");
  return v.get<std::string>();
}

std::optional<std::string> optional_string_arg(const json& args, const char* name) {
  if (!find_arg(args, name)) return std::nullopt;
  return string_arg(args, name);
}

double number_arg(const json& args, const char* name) {
  const json& v = required(args, name);
  if (!v.is_number()) throw DriverError(quoted(name) + " must be a number");
  double d = v.get<double>();
  // Meant for commands built in code: JSON text has no notation for infinity or NaN, but a json
  // value can hold them.
  if (!std::isfinite(d)) throw DriverError(quoted(name) + " must be finite");
  return d;
}

double number_arg(const json& args, const char* name, double fallback) {
  // The fallback stands in only for an absent or null member; a value of the wrong type still
  // throws.
  return find_arg(args, name) ? number_arg(args, name) : fallback;
}

int64_t int_arg(const json& args, const char* name, int64_t fallback) {
  const json* v = find_arg(args, name);
  if (!v) return fallback;
  if (v->is_number_integer()) return v->get<int64_t>();
  if (v->is_number_float()) {
    double d = v->get<double>();
    // 3.0 is accepted as 3, while 3.5 is refused. The bound lies just below 2^53, up to which a
    // double holds every whole number exactly.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
      return static_cast<int64_t>(d);
  }
  throw DriverError(quoted(name) + " must be a whole number");
}

bool bool_arg(const json& args, const char* name, bool fallback) {
  const json* v = find_arg(args, name);
  if (!v) return fallback;
  if (!v->is_boolean()) throw DriverError(quoted(name) + " must be true or false");
  return v->get<bool>();
}

Vec2 vec2_arg(const json& args, const char* name) {
  const json& v = required(args, name);
  if (!v.is_array() || v.size() != 2) throw DriverError(quoted(name) + " must be [x, y]");
  return {vector_entry(v, name, 0), vector_entry(v, name, 1)};
}

Vec3 vec3_arg(const json& args, const char* name) {
  const json& v = required(args, name);
  if (!v.is_array() || v.size() != 3) throw DriverError(quoted(name) + " must be [x, y, z]");
  return {vector_entry(v, name, 0), vector_entry(v, name, 1), vector_entry(v, name, 2)};
}

float dt_arg(const json& args) {
  double dt = number_arg(args, "dt", driver_state().default_dt);
  // number_arg does not check its fallback, so this test also covers default_dt. Written as a
  // negation, it rejects NaN as well as zero and negatives.
  if (!(dt > 0)) throw DriverError("\"dt\" must be above 0");
  return static_cast<float>(dt);
}

GameObject& object_arg(const json& args) {
  std::string path = string_arg(args, "path");
  GameObject* o = engine().find(path);
  if (!o) throw DriverError("no object at \"" + path + "\"");
  return *o;
}

const TypeInfo& type_arg(const json& args, const char* name) {
  std::string type_name = string_arg(args, name);
  const TypeInfo* type = TypeRegistry::find(type_name);
  if (!type) throw DriverError("unknown component type \"" + type_name + "\"");
  return *type;
}

Component& component_arg(const json& args, GameObject& object) {
  // The type is resolved first, so a misspelt type name gets a different error from a component
  // the object lacks.
  const TypeInfo& type = type_arg(args);
  Component* c = object.get_component(type);
  if (!c) throw DriverError("no " + type.name + " on \"" + engine().path_of(&object) + "\"");
  return *c;
}

double clean(float f) {
  // Infinity and NaN pass through unchanged; the JSON library prints them as null.
  if (!std::isfinite(f)) return f;
  if (f == 0) return 0.0;  // no -0
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  // Starts as the plain widened value, which remains the answer if the text conversion fails.
  double d = f;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  return d;
}

// Rounds to six decimals, so 1.00000004 gives 1. Adding 0.0 turns a negative zero into a plain
// one.
double seconds_answer(double t) { return std::round(t * 1e6) / 1e6 + 0.0; }

json rotation_answer(Quat q) {
  Vec3 e = q.to_euler();
  auto angle = [](float deg) {
    double d = std::round(static_cast<double>(deg) * 1e4) / 1e4;
    // Wraps after rounding: 359.99997 rounds to 360 and is answered as 0. Negative angles would
    // also become 0, so this relies on to_euler giving none.
    if (d >= 360 || d <= 0) d = 0;  // also turns -0 into 0
    return d;
  };
  return json::array({angle(e.x), angle(e.y), angle(e.z)});
}

json to_answer(Vec2 v) { return json::array({clean(v.x), clean(v.y)}); }
json to_answer(Vec3 v) { return json::array({clean(v.x), clean(v.y), clean(v.z)}); }
json to_answer(Color c) { return json::array({clean(c.r), clean(c.g), clean(c.b), clean(c.a)}); }

json path_answer(const GameObject* object) {
  if (!object) return nullptr;
  return engine().path_of(object);
}

json frame_answer() {
  Engine& e = engine();
  // There may be no active scene; "scene" is then null and the other fields are still filled in.
  Scene* scene = e.active_scene();
  return {{"frame", e.frame_count()},
          {"time", seconds_answer(e.time())},
          {"scene", scene ? json(scene->name()) : json(nullptr)},
          {"quit_requested", e.quit_requested()}};
}

}  // namespace kb::app
