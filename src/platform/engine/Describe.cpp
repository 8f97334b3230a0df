/*
 * Converts between content values and typed fields, and keeps the registry of component types.
 * Converters and setters return an empty string on success and the error text otherwise.
 * Registering a type creates one instance and runs its describe(), which fills the type's field
 * and method lists through Describer. A type must be registered before it is required or given an
 * enabled list; breaking that order ends the process.
 */
#include "platform/engine/Describe.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>

#include "platform/engine/Assert.h"
#include "platform/engine/Log.h"

namespace kb {

// Calls itself for array entries and stops at the first bad one, so nested arrays give nested
// places such as "entry 1: entry 0: ...".
std::string FieldRange::check(const Value& v) const {
  if (v.is_array()) {
    for (size_t i = 0; i < v.as_array().size(); ++i)
      if (std::string e = check(v.as_array()[i]); !e.empty())
        return "entry " + std::to_string(i) + ": " + e;
    return {};
  }
  if (!v.is_number()) return {};  // the type check says what is wrong
  double d = v.as_number();
  // With min 0 and max 1, the value 0 passes the inclusive test but fails when above_min is set.
  // NaN fails both, since its comparisons are false.
  if (above_min ? d > min && d <= max : d >= min && d <= max) return {};
  char buf[128];
  if (above_min)
    std::snprintf(buf, sizeof buf, "%g is out of range: above %g and at most %g", d, min, max);
  else
    std::snprintf(buf, sizeof buf, "%g is out of range: %g to %g", d, min, max);
  return buf;
}

namespace field_detail {

std::string expect(const char* what, const Value& v) {
  return std::string("expected ") + what + ", got " + v.type_name();
}

std::string convert(const Value& v, int& out) {
  if (!v.is_number()) return expect("an integer", v);
  double d = v.as_number();
  // Tested as a double before the cast, because casting a value outside the int range is
  // undefined. 3.0 passes and 3.5 does not; NaN is refused because it never equals itself.
  if (std::floor(d) != d || d < -2147483648.0 || d > 2147483647.0)
    return expect("an integer", v) + " with a fraction or out of range";
  out = static_cast<int>(d);
  return {};
}
std::string convert(const Value& v, float& out) {
  if (!v.is_number()) return expect("a number", v);
  double d = v.as_number();
  // The negated comparison also refuses NaN, which a plain "greater than" test would let through.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
    return "expected a number within the float range, got " + std::to_string(d);
  out = static_cast<float>(d);
  return {};
}
std::string convert(const Value& v, bool& out) {
  if (!v.is_bool()) return expect("a bool", v);
  out = v.as_bool();
  return {};
}
std::string convert(const Value& v, std::string& out) {
  // Null is a valid way to write an empty string here, while the number and bool converters refuse
  // it.
  if (v.is_null()) {
    out.clear();
    return {};
  }
  if (!v.is_string()) return expect("a string", v);
  out = v.as_string();
  return {};
}

// Needs room for max floats in out. Entries the array does not give keep the caller's values, and
// a failure can leave earlier entries written, so the callers below pass a local array and copy it
// only on success.
static std::string numbers(const Value& v, float* out, size_t min, size_t max, const char* what) {
  if (!v.is_array() || v.as_array().size() < min || v.as_array().size() > max)
    return expect(what, v);
  for (size_t i = 0; i < v.as_array().size(); ++i) {
    if (!v.as_array()[i].is_number()) return expect(what, v);
    if (auto e = convert(v.as_array()[i], out[i]); !e.empty()) return e;
  }
  return {};
}

std::string convert(const Value& v, Vec2& out) {
  float f[2];
  if (auto e = numbers(v, f, 2, 2, "[x, y]"); !e.empty()) return e;
  out = {f[0], f[1]};
  return {};
}
std::string convert(const Value& v, Vec3& out) {
  float f[3];
  if (auto e = numbers(v, f, 3, 3, "[x, y, z]"); !e.empty()) return e;
  out = {f[0], f[1], f[2]};
  return {};
}
std::string convert(const Value& v, Color& out) {
  if (v.is_string()) {
    const std::string& s = v.as_string();
    unsigned r, g, b, a = 255;
    // The length is tested first because sscanf stops after its last pair and would accept
    // trailing text. "#ff8000" gives 1, about 0.502 and 0, with alpha 1 from the starting value of
    // 255.
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)) {
      out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
      return {};
    }
    return "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"";
  }
  // The fourth entry starts at 1, so a colour of three numbers is opaque.
  float f[4] = {1, 1, 1, 1};
  if (auto e = numbers(v, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]"); !e.empty()) return e;
  out = {f[0], f[1], f[2], f[3]};
  return {};
}

Value to_value(int v) { return Value(v); }
Value to_value(float v) { return Value(static_cast<double>(v)); }
Value to_value(bool v) { return Value(v); }
Value to_value(const std::string& v) { return Value(v); }
Value to_value(Vec2 v) { return Value(std::vector<Value>{Value(v.x), Value(v.y)}); }
Value to_value(Vec3 v) { return Value(std::vector<Value>{Value(v.x), Value(v.y), Value(v.z)}); }
Value to_value(Color c) {
  return Value(std::vector<Value>{Value(c.r), Value(c.g), Value(c.b), Value(c.a)});
}

// A component is written as its object's path; ref_set_component finds the component again through
// its pick function. An empty reference gives a null value.
Value ref_get(const RefBase& r, FieldContext& ctx) {
  Object* o = r.object();
  if (!o) return {};
  if (auto* g = dynamic_cast<GameObject*>(o)) return Value(ctx.path_of(g));
  if (auto* c = dynamic_cast<Component*>(o)) return Value(ctx.path_of(&c->game_object()));
  return {};
}

namespace {

// The object a reference's path names, in `out`. A null value clears the reference and
// names none, which leaves the caller nothing more to do.
std::string ref_target(RefBase& dst, const Value& v, FieldContext& ctx, GameObject*& out) {
  // Cleared first, so that each early return leaves null, which both callers test.
  out = nullptr;
  if (v.is_null()) {
    dst = RefBase();
    return {};
  }
  if (!v.is_string()) return expect("an object path", v);
  out = ctx.object(v.as_string());
  if (!out) return "no object at path '" + v.as_string() + "'";
  return {};
}

}  // namespace

std::string ref_set_object(RefBase& dst, const Value& v, FieldContext& ctx) {
  GameObject* o = nullptr;
  std::string err = ref_target(dst, v, ctx, o);
  // A null object means either a cleared reference (err is empty) or a failed lookup, which leaves
  // dst as it was.
  if (o) dst = RefBase(o->handle());
  return err;
}

std::string ref_set_component(RefBase& dst, const Value& v, FieldContext& ctx,
                              Component* (*pick)(GameObject&), const char* type_name) {
  GameObject* o = nullptr;
  // Leaves on a cleared reference too, where err is empty and so reports success.
  if (std::string err = ref_target(dst, v, ctx, o); !o) return err;
  Component* c = pick(*o);
  if (!c) return "the object at '" + v.as_string() + "' has no " + type_name;
  dst = RefBase(c->handle());
  return {};
}

std::string asset_set(std::shared_ptr<Asset>& out, AssetKind kind, const Value& v,
                      FieldContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  if (!v.is_string()) return expect("an asset name", v);
  // Assigned before the test, so an unknown name leaves out empty, unlike the reference setters,
  // which keep the old target.
  out = ctx.asset(kind, v.as_string());
  if (!out) return std::string("no ") + asset_kind_name(kind) + " named '" + v.as_string() + "'";
  return {};
}

std::string Arg<int>::from(const Value& v, FieldContext&, int& out) {
  if (v.is_number()) {
    double d = v.as_number();
    // Method arguments may have a fraction, which the cast cuts toward zero (2.9 gives 2), while
    // convert() refuses it. The limits lie one beyond the int range because a value such as
    // 2147483647.5 still cuts to a valid int.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return expect("an int32", v) + " out of range";
    out = static_cast<int>(d);
    return {};
  }
  if (v.is_string()) {
    // stoi throws when there are no digits or the number does not fit; both cases fall through to
    // the error at the end.
    try {
      size_t used = 0;
      out = std::stoi(v.as_string(), &used);
      // "12abc" parses as 12 but uses 2 of 5 characters, so it is refused.
      if (used == v.as_string().size()) return {};
    } catch (...) {
    }
  }
  return expect("an integer", v);
}
std::string Arg<float>::from(const Value& v, FieldContext&, float& out) { return convert(v, out); }
std::string Arg<bool>::from(const Value& v, FieldContext&, bool& out) {
  if (v.is_bool()) {
    out = v.as_bool();
    return {};
  }
  if (v.is_number()) {
    out = v.as_number() != 0;
    return {};
  }
  return expect("a bool", v);
}
std::string Arg<std::string>::from(const Value& v, FieldContext&, std::string& out) {
  if (v.is_string()) {
    out = v.as_string();
    return {};
  }
  if (v.is_null()) {
    out.clear();
    return {};
  }
  return expect("a string", v);
}
std::string Arg<GameObject*>::from(const Value& v, FieldContext& ctx, GameObject*& out) {
  if (v.is_null()) {
    out = nullptr;
    return {};
  }
  if (!v.is_string()) return expect("an object path", v);
  out = ctx.object(v.as_string());
  if (!out) return "no object at path '" + v.as_string() + "'";
  return {};
}

}  // namespace field_detail

void Describer::add(FieldInfo f) {
  // A replaced field keeps its place in the list, so the order stays that of the first
  // description.
  for (auto& e : info_.fields)
    if (e.name == f.name) {
      e = std::move(f);  // a subclass re-describing a field replaces it
      return;
    }
  info_.fields.push_back(std::move(f));
}

void Describer::add(MethodInfo m) {
  for (auto& e : info_.methods)
    if (e.name == m.name) {
      e = std::move(m);
      return;
    }
  info_.methods.push_back(std::move(m));
}

namespace {
struct Registry {
  // std::less<> allows lookups by string_view without building a string. The unique_ptr keeps each
  // TypeInfo at a fixed address, so references handed out stay valid as types are added.
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
};
Registry& registry() {
  // Built on first use, so registrations that run during static initialisation find it ready in
  // whatever order they come.
  static Registry r;
  return r;
}
}  // namespace

const TypeInfo& TypeRegistry::add_info(std::unique_ptr<TypeInfo> info) {
  auto& r = registry();
  // Registering a name again returns the first entry and drops the new one, without describing it
  // a second time.
  if (auto it = r.types.find(info->name); it != r.types.end()) return *it->second;
  TypeInfo& stored = *info;
  // Stored before the instance is made, so a lookup of this type from create() or describe()
  // succeeds. The reference taken above survives the move, which passes on the pointer and leaves
  // the object in place.
  r.types.emplace(info->name, std::move(info));
  // One throwaway instance tells the layout of the fields.
  std::unique_ptr<Component> proto = stored.create();
  Describer d(stored, proto.get());
  proto->describe(d);
  return stored;
}

void TypeRegistry::list_enabled(std::string_view name) {
  static int lists = 0;
  auto& r = registry();
  auto it = r.types.find(name);
  if (it == r.types.end()) {
    log::error("listing enabled '" + std::string(name) + "' before the type is registered");
    KB_FAIL("a type's enabled list asked for before the type is registered");
  }
  // Numbers count up from 0 in the order types are first listed; asking again for the same type
  // keeps its number.
  if (it->second->enabled_list < 0) it->second->enabled_list = lists++;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
  auto& r = registry();
  auto it = r.types.find(name);
  return it == r.types.end() ? nullptr : it->second.get();
}

const TypeInfo& TypeRegistry::require(std::string_view name) {
  // For callers that cannot go on without the type; find() is the form that answers null for an
  // unknown name.
  if (auto* t = find(name)) return *t;
  log::error("component type '" + std::string(name) + "' used before it was registered");
  KB_FAIL("a component type used before it was registered");
}

std::vector<const TypeInfo*> TypeRegistry::all() {
  std::vector<const TypeInfo*> out;
  // The map is sorted by key, so the types come out in name order, not in order of registration.
  for (auto& [n, t] : registry().types) out.push_back(t.get());
  return out;
}

}  // namespace kb
