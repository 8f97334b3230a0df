// Ops on objects and their components: object, activate, enable, move, get, set, call.
#include <cmath>

#include "app/DriverOps.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"

namespace kb::app {
namespace {

// A path that finds nothing is a normal answer, {"exists": false}, not a DriverError, so a script
// can use this op to ask whether an object is there. This is why it calls the engine's find itself
// instead of object_arg.
json object(const json& args) {
  std::string path = string_arg(args, "path");
  GameObject* o = engine().find(path);
  if (!o) return {{"exists", false}};
  json children = json::array();
  // The child list can still hold objects already marked destroyed; they are left out so the
  // answer names live children only. The component loop below does the same with alive().
  for (GameObject* c : o->children())
    if (!c->destroyed()) children.push_back(c->name());
  json components = json::array();
  for (auto& c : o->components())
    if (c->alive()) components.push_back({{"type", c->type().name}, {"enabled", c->enabled()}});
  return {{"exists", true},
          {"active_self", o->active_self()},
          {"active", o->active()},
          {"tag", o->tag()},
          {"position", to_answer(o->world_position())},
          {"rotation", rotation_answer(o->world_rotation())},
          {"children", children},
          {"components", components}};
}

json activate(const json& args) {
  GameObject& o = object_arg(args);
  bool on = bool_arg(args, "active", true);
  o.set_active(on);
  // Both flags are read back after the switch, since they can differ: with an inactive parent,
  // active_self is true while active stays false.
  return {{"active_self", o.active_self()}, {"active", o.active()}};
}

json enable(const json& args) {
  GameObject& o = object_arg(args);
  Component& c = component_arg(args, o);
  c.set_enabled(bool_arg(args, "enabled", true));
  return {{"enabled", c.enabled()}};
}

json move(const json& args) {
  GameObject& o = object_arg(args);
  Vec3 position = vec3_arg(args, "position");
  for (float c : {position.x, position.y, position.z})
    if (!(std::fabs(c) <= kMaxCoordinate))
      throw DriverError("\"position\" must stay within " +
                        std::to_string(static_cast<int>(kMaxCoordinate)) + " m of the origin");
  o.set_world_position(position);
  // Without "rotation" the object keeps the one it has. The argument is three Euler angles, turned
  // into a quaternion here.
  if (find_arg(args, "rotation")) o.set_world_rotation(Quat::euler(vec3_arg(args, "rotation")));
  return {{"position", to_answer(o.world_position())},
          {"rotation", rotation_answer(o.world_rotation())}};
}

// Turns an unknown field name into an error that names the type, so get and set can use the result
// without a null check.
const FieldInfo& field_arg(const json& args, const TypeInfo& type) {
  std::string name = string_arg(args, "field");
  const FieldInfo* f = type.field(name);
  if (!f) throw DriverError(type.name + " has no field \"" + name + "\"");
  return *f;
}

// "enabled" belongs to every component: it reads and switches the component as the
// enable op does, unless the type describes a field of that name itself.
bool is_enabled_field(const json& args, const TypeInfo& type) {
  return string_arg(args, "field") == "enabled" && !type.field("enabled");
}

json get(const json& args) {
  GameObject& o = object_arg(args);
  Component& c = component_arg(args, o);
  const TypeInfo& type = c.type();
  // Must come before field_arg, which would refuse "enabled" for a type that doesn't describe such
  // a field.
  if (is_enabled_field(args, type)) return {{"value", c.enabled()}};
  const FieldInfo& f = field_arg(args, type);
  return {{"value", to_json(f.get(type.field_ptr(c, f), engine().live_context()))}};
}

json set(const json& args) {
  GameObject& o = object_arg(args);
  Component& c = component_arg(args, o);
  const TypeInfo& type = c.type();
  // Tests for the key, not for a usable value: an explicit null passes here and goes on to
  // from_json, so the field's own setter decides whether it accepts it.
  if (!args.contains("value")) throw DriverError("missing \"value\"");
  if (is_enabled_field(args, type)) {
    // There is no conversion: 1 or "true" is refused before the component is switched.
    if (!args["value"].is_boolean()) throw DriverError(type.name + ".enabled: expected a bool");
    c.set_enabled(args["value"].get<bool>());
    return {{"value", c.enabled()}};
  }
  const FieldInfo& f = field_arg(args, type);
  FieldContext& ctx = engine().live_context();
  void* p = type.field_ptr(c, f);
  // The setter reports trouble as text, and an empty string means the value was taken.
  std::string err = f.set(p, from_json(args["value"]), ctx);
  if (!err.empty()) throw DriverError(type.name + "." + f.name + ": " + err);
  // Reads the field again instead of echoing the argument, so the caller sees what the component
  // now holds.
  return {{"value", to_json(f.get(p, ctx))}};
}

json call(const json& args) {
  GameObject& o = object_arg(args);
  Component& c = component_arg(args, o);
  std::string method = string_arg(args, "method");
  // Checked before the arguments are read, so a misspelt method gets its own message and isn't
  // mistaken for a call that failed.
  if (!c.type().method(method))
    throw DriverError(c.type().name + " has no method \"" + method + "\"");
  std::vector<Value> call_args;
  // "args" wins over "arg" when both are given. {"args": [1, 2]} passes two arguments, while
  // {"arg": [1, 2]} passes one, built from the whole list. With neither, the method is called with
  // none.
  if (const json* list = find_arg(args, "args")) {
    if (!list->is_array()) throw DriverError("\"args\" must be a list");
    for (auto& a : *list) call_args.push_back(from_json(a));
  } else if (args.contains("arg")) {
    call_args.push_back(from_json(args["arg"]));
  }
  Value result;
  Status called = engine().call_method(&c, method, call_args, &result);
  if (!called.ok()) {
    const std::string& err = called.message();
    throw DriverError(c.type().name + "." + method + ": " + (err.empty() ? "call failed" : err));
  }
  return {{"value", to_json(result)}};
}

}  // namespace

void add_object_ops() {
  add_driver_op("object", object);
  add_driver_op("activate", activate);
  add_driver_op("enable", enable);
  add_driver_op("move", move);
  add_driver_op("get", get);
  add_driver_op("set", set);
  add_driver_op("call", call);
}

}  // namespace kb::app
