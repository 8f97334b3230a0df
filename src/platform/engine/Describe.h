/*
 * Turns typed members and member functions of a component into entries that work through untyped
 * pointers and a generic Value. Describer measures a field as a byte offset from a base component,
 * and Traits supplies the conversions for the member's type. To use an entry, look it up in
 * TypeInfo, get the address from field_ptr, then go through FieldInfo::set, which checks the range
 * before it converts. A method call converts its arguments first and runs the method once they
 * have all succeeded. FieldContext resolves references that arrive as values, while HandleRemap
 * redirects references copied from another component.
 */
#pragma once
// One description per component type: its authored fields by name and its methods
// callable by name. It serves the content loader, template copies, delayed calls,
// button bindings and the automation driver.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Value.h"

namespace kb {

// Resolves the references of a field value (paths of objects, names of assets).
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  virtual GameObject* object(std::string_view path) = 0;
  virtual std::shared_ptr<Asset> asset(AssetKind kind, std::string_view name) = 0;
  virtual std::string path_of(const GameObject* object) = 0;
};

// Maps handles of a copied subtree to the handles of the copy.
class HandleRemap {
 public:
  virtual ~HandleRemap() = default;
  // The engine's own remap returns a handle it doesn't know unchanged, so a copied field that
  // refers to something outside the copied subtree keeps its target.
  virtual Handle map(Handle h) const = 0;
};

// The numbers a field accepts (each number of a vector or list): above or from min, up to max.
struct FieldRange {
  // The lower default is -max() because numeric_limits<double>::min() is the smallest positive
  // value and would refuse zero and negatives. Setting one bound leaves the other side open.
  double min = -std::numeric_limits<double>::max();
  double max = std::numeric_limits<double>::max();
  bool above_min = false;  // min itself is refused

  // positive(50) is {0, 50, true}, which refuses 0 itself; between(0, 50) has the same bounds but
  // lets 0 through.
  static FieldRange positive(double max) { return {0, max, true}; }
  static FieldRange between(double min, double max) { return {min, max, false}; }
  // Empty when every number of v is in range; otherwise what is wrong.
  std::string check(const Value& v) const;
};

// The function pointers are made for one exact member type and cast the void pointers back to it
// unchecked. Pass them an address from TypeInfo::field_ptr of the type that owns this entry.
struct FieldInfo {
  std::string name;
  // Bytes from the Component base of the object, not from the derived class, so it has to be added
  // to a Component pointer.
  size_t offset = 0;
  std::string type_label;  // "int", "float[]", "GameObject", "AudioSource", "Material"
  Value (*get)(const void* field, FieldContext& ctx) = nullptr;
  // Empty result = done; otherwise what is wrong with the value (the field is then unchanged).
  std::string set(void* field, const Value& value, FieldContext& ctx) const {
    // Checked before conversion, so a refused value leaves the field as it was. With positive(50),
    // a value of 0 returns the range message and set_unchecked does not run.
    if (range)
      if (std::string e = range->check(value); !e.empty()) return e;
    return set_unchecked(field, value, ctx);
  }
  // Skips the range; values from outside should come in through set.
  std::string (*set_unchecked)(void* field, const Value& value, FieldContext& ctx) = nullptr;
  // Copies between two fields of the same type, sending object and component references through
  // remap. It does no range check, since the source is already a stored field.
  void (*copy)(void* dst, const void* src, const HandleRemap& remap) = nullptr;
  std::optional<FieldRange> range;
};

struct MethodInfo {
  std::string name;
  // Equals params.size(), as both come from the same parameter pack. A call with another number of
  // arguments is refused.
  int arity = 0;
  std::vector<std::string> params;  // type labels
  // Empty err = called.
  std::function<Value(Component&, const std::vector<Value>&, FieldContext&, std::string& err)> call;
};

struct TypeInfo {
  std::string name;
  // Lower numbers run first. Components with equal numbers run in the order the engine registered
  // them.
  int execution_order = 0;
  // Gives a default-constructed component without an owner. The caller sets the owner and copies
  // the fields before it is registered.
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // These four flags choose the frame lists a component joins when it is enabled. A type with none
  // of them set costs nothing per frame.
  bool has_input_update = false;
  bool has_update = false;
  bool has_fixed_update = false;
  bool has_late_update = false;
  // Index of the engine's list of this type's enabled components, or -1 for none.
  int enabled_list = -1;

  // Linear search that returns the first match, or null. The pointer goes into the vector, so it
  // holds only as long as no field is added.
  const FieldInfo* field(std::string_view n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const MethodInfo* method(std::string_view n) const {
    for (auto& m : methods)
      if (m.name == n) return &m;
    return nullptr;
  }
  // The component must be of the type this TypeInfo describes; the offset means nothing in another
  // class and nothing here checks it.
  void* field_ptr(Component& c, const FieldInfo& f) const {
    return reinterpret_cast<char*>(&c) + f.offset;
  }
};

// ---- value conversion per field type ----
namespace field_detail {

// The converters below report in the same way: an empty string means out was filled, and other
// text says what is wrong with the value.
std::string expect(const char* what, const Value& v);
std::string convert(const Value& v, int& out);
std::string convert(const Value& v, float& out);
std::string convert(const Value& v, bool& out);
std::string convert(const Value& v, std::string& out);
std::string convert(const Value& v, Vec2& out);
std::string convert(const Value& v, Vec3& out);
std::string convert(const Value& v, Color& out);
Value to_value(int v);
Value to_value(float v);
Value to_value(bool v);
Value to_value(const std::string& v);
Value to_value(Vec2 v);
Value to_value(Vec3 v);
Value to_value(Color v);

template <class T>
struct Traits;

// Shared behaviour for types that hold no references: the context and the remap are ignored and a
// copy is an assignment. The specializations below hide label with their own.
template <class T>
struct Plain {
  static std::string label();
  static Value get(const T& v, FieldContext&) { return to_value(v); }
  static std::string set(T& dst, const Value& v, FieldContext&) { return convert(v, dst); }
  static void copy(T& dst, const T& src, const HandleRemap&) { dst = src; }
};
template <>
struct Traits<int> : Plain<int> {
  static std::string label() { return "int"; }
};
template <>
struct Traits<float> : Plain<float> {
  static std::string label() { return "float"; }
};
template <>
struct Traits<bool> : Plain<bool> {
  static std::string label() { return "bool"; }
};
template <>
struct Traits<std::string> : Plain<std::string> {
  static std::string label() { return "string"; }
};
template <>
struct Traits<Vec2> : Plain<Vec2> {
  static std::string label() { return "vec2"; }
};
template <>
struct Traits<Vec3> : Plain<Vec3> {
  static std::string label() { return "vec3"; }
};
template <>
struct Traits<Color> : Plain<Color> {
  static std::string label() { return "color"; }
};

template <class E>
requires std::is_enum_v<E>
struct Traits<E> {
  static std::string label() { return "int"; }
  static Value get(const E& v, FieldContext&) { return Value(static_cast<int>(v)); }
  static std::string set(E& dst, const Value& v, FieldContext&) {
    // Converted through a local int, so a value that isn't a number returns its message before dst
    // is touched.
    int i = 0;
    if (auto e = convert(v, i); !e.empty()) return e;
    dst = static_cast<E>(i);
    return {};
  }
  static void copy(E& dst, const E& src, const HandleRemap&) { dst = src; }
};

std::string ref_set_object(RefBase& dst, const Value& v, FieldContext& ctx);
Value ref_get(const RefBase& r, FieldContext& ctx);
// One function serves every component type because it isn't a template; pick carries the only step
// that needs the type, finding that component on an object.
std::string ref_set_component(RefBase& dst, const Value& v, FieldContext& ctx,
                              Component* (*pick)(GameObject&), const char* type_name);

template <>
struct Traits<Ref<GameObject>> {
  static std::string label() { return "GameObject"; }
  static Value get(const Ref<GameObject>& v, FieldContext& ctx) { return ref_get(v, ctx); }
  static std::string set(Ref<GameObject>& dst, const Value& v, FieldContext& ctx) {
    return ref_set_object(dst, v, ctx);
  }
  static void copy(Ref<GameObject>& dst, const Ref<GameObject>& src, const HandleRemap& m) {
    // Maps the handle rather than a pointer, so a reference within a copied subtree leads to the
    // copy's object instead of the original's.
    dst = Ref<GameObject>(m.map(src.handle()));
  }
};

template <class T>
requires std::is_base_of_v<Component, T>
struct Traits<Ref<T>> {
  static std::string label() { return T::kTypeName; }
  static Value get(const Ref<T>& v, FieldContext& ctx) { return ref_get(v, ctx); }
  static std::string set(Ref<T>& dst, const Value& v, FieldContext& ctx) {
    // The lambda captures nothing and so converts to the plain function pointer that
    // ref_set_component takes.
    return ref_set_component(
        dst, v, ctx, [](GameObject& o) -> Component* { return o.get_component<T>(); },
        T::kTypeName);
  }
  static void copy(Ref<T>& dst, const Ref<T>& src, const HandleRemap& m) {
    dst = Ref<T>(m.map(src.handle()));
  }
};

std::string asset_set(std::shared_ptr<Asset>& out, AssetKind kind, const Value& v,
                      FieldContext& ctx);

template <class A>
struct Traits<AssetRef<A>> {
  static std::string label() { return asset_kind_name(A::kKind); }
  // An asset reads back as its name, and an unset reference as an empty Value.
  static Value get(const AssetRef<A>& v, FieldContext&) { return v ? Value(v->name()) : Value(); }
  static std::string set(AssetRef<A>& dst, const Value& v, FieldContext& ctx) {
    std::shared_ptr<Asset> a;
    if (auto e = asset_set(a, A::kKind, v, ctx); !e.empty()) return e;
    // The cast is unchecked and relies on the lookup having used A::kKind. A null asset stays null
    // through it.
    dst = AssetRef<A>(std::static_pointer_cast<A>(a));
    return {};
  }
  // The asset isn't duplicated; the copied field refers to the same one as the source.
  static void copy(AssetRef<A>& dst, const AssetRef<A>& src, const HandleRemap&) { dst = src; }
};

template <class T>
struct Traits<std::vector<T>> {
  static std::string label() { return Traits<T>::label() + "[]"; }
  static Value get(const std::vector<T>& v, FieldContext& ctx) {
    std::vector<Value> out;
    out.reserve(v.size());
    for (auto& e : v) out.push_back(Traits<T>::get(e, ctx));
    return Value(std::move(out));
  }
  static std::string set(std::vector<T>& dst, const Value& v, FieldContext& ctx) {
    if (!v.is_array()) return expect("an array", v);
    // Filled on the side and moved in at the end, so one bad entry leaves the old list whole. If
    // the third entry fails, the message starts with "entry 2: ".
    std::vector<T> out(v.as_array().size());
    for (size_t i = 0; i < out.size(); ++i)
      if (auto e = Traits<T>::set(out[i], v.as_array()[i], ctx); !e.empty())
        return "entry " + std::to_string(i) + ": " + e;
    dst = std::move(out);
    return {};
  }
  static void copy(std::vector<T>& dst, const std::vector<T>& src, const HandleRemap& m) {
    // Sized first so that dst[i] exists, then copied entry by entry. Assigning the whole vector
    // would skip the remap and leave references in lists pointing at the original subtree.
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) Traits<T>::copy(dst[i], src[i], m);
  }
};

// Method arguments and results.
template <class A>
struct Arg;
template <>
struct Arg<int> {
  static std::string label() { return "int"; }
  static std::string from(const Value& v, FieldContext&, int& out);
};
template <>
struct Arg<float> {
  static std::string label() { return "float"; }
  static std::string from(const Value& v, FieldContext&, float& out);
};
template <>
struct Arg<bool> {
  static std::string label() { return "bool"; }
  static std::string from(const Value& v, FieldContext&, bool& out);
};
template <>
struct Arg<std::string> {
  static std::string label() { return "string"; }
  static std::string from(const Value& v, FieldContext&, std::string& out);
};
template <>
struct Arg<GameObject*> {
  static std::string label() { return "GameObject"; }
  static std::string from(const Value& v, FieldContext& ctx, GameObject*& out);
};

template <class R>
Value result_value(R&& r) {
  if constexpr (std::is_same_v<std::decay_t<R>, std::string>)
    return Value(r);
  else
    return to_value(r);
}

}  // namespace field_detail

// A field stored under its member's own name, so the name is written once:
// KB_FIELD(d, speed) or KB_FIELD(d, speed, FieldRange::positive(50)). A field whose stored
// name differs from its member keeps the plain form, d.field("near", near_plane).
#define KB_FIELD(describer, member, ...) \
  (describer).field(#member, member __VA_OPT__(, ) __VA_ARGS__)
// The same for a member of a nested struct: KB_FIELD_OF(d, powertrain, idle_rpm).
#define KB_FIELD_OF(describer, owner, member, ...) \
  (describer).field(#member, (owner).member __VA_OPT__(, ) __VA_ARGS__)

// The base given here is the instance whose members are then passed to field(), since offsets are
// measured against its address. A member of another instance would give a meaningless offset.
class Describer {
 public:
  Describer(TypeInfo& info, const Component* base) : info_(info), base_(base) {}

  // A number field (or vector, or list of numbers) that refuses values out of range, from
  // content and the driver alike.
  template <class F>
  void field(const char* name, F& member, FieldRange range) {
    // The unranged overload adds the entry; the loop then finds it by name and attaches the range.
    field(name, member);
    for (auto& f : info_.fields)
      if (f.name == name) f.range = range;
  }

  template <class F>
  void field(const char* name, F& member) {
    using T = field_detail::Traits<std::remove_const_t<F>>;
    FieldInfo f;
    f.name = name;
    // With the base at address 1000 and the member at 1024 the offset is 24. A member of a nested
    // struct works the same way, as it also lies inside the component.
    f.offset = static_cast<size_t>(reinterpret_cast<const char*>(&member) -
                                   reinterpret_cast<const char*>(base_));
    f.type_label = T::label();
    // F is fixed at compile time in these three lambdas, so they need no captures and fit plain
    // function pointers.
    f.get = [](const void* p, FieldContext& ctx) { return T::get(*static_cast<const F*>(p), ctx); };
    f.set_unchecked = [](void* p, const Value& v, FieldContext& ctx) {
      return T::set(*static_cast<F*>(p), v, ctx);
    };
    f.copy = [](void* d, const void* s, const HandleRemap& m) {
      T::copy(*static_cast<F*>(d), *static_cast<const F*>(s), m);
    };
    add(std::move(f));
  }

  template <class C, class R, class... A>
  void method(const char* name, R (C::*fn)(A...)) {
    MethodInfo m;
    m.name = name;
    m.arity = sizeof...(A);
    (m.params.push_back(field_detail::Arg<std::decay_t<A>>::label()), ...);
    // The cast to C is unchecked, so the component must really be a C. Parameter types are
    // decayed: a const std::string& parameter is held as a std::string that outlives the call.
    m.call = [fn](Component& c, const std::vector<Value>& args, FieldContext& ctx,
                  std::string& err) -> Value {
      return call_with<C, R, std::decay_t<A>...>(static_cast<C&>(c), fn, args, ctx, err,
                                                 std::index_sequence_for<A...>{});
    };
    add(std::move(m));
  }

 private:
  template <class C, class R, class... A, class Fn, size_t... I>
  static Value call_with(C& c, Fn fn, const std::vector<Value>& args, FieldContext& ctx,
                         std::string& err, std::index_sequence<I...>) {
    if (args.size() != sizeof...(A)) {
      err = "takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
            std::to_string(args.size());
      return {};
    }
    std::tuple<A...> converted;
    bool ok = true;
    (
        [&] {
          // The fold runs left to right and goes quiet after the first failure, so err names the
          // first bad argument, counted from 0.
          if (!ok) return;
          std::string e = field_detail::Arg<A>::from(args[I], ctx, std::get<I>(converted));
          if (!e.empty()) {
            err = "argument " + std::to_string(I) + ": " + e;
            ok = false;
          }
        }(),
        ...);
    // A partly converted argument list ends here, before the method could have any effect.
    if (!ok) return {};
    if constexpr (std::is_void_v<R>) {
      (c.*fn)(std::get<I>(converted)...);
      return {};
    } else {
      return field_detail::result_value((c.*fn)(std::get<I>(converted)...));
    }
  }

  void add(FieldInfo f);
  void add(MethodInfo m);

  TypeInfo& info_;
  const Component* base_;
};

class TypeRegistry {
 public:
  template <class T>
  static const TypeInfo& add(int execution_order = 0) {
    auto info = std::make_unique<TypeInfo>();
    info->name = T::kTypeName;
    info->execution_order = execution_order;
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    // If T inherits the hook untouched, &T::input_update has the type of a pointer to a Component
    // member. An override in T or in a class between them changes that type, which sets the flag
    // without anything being declared by hand.
    info->has_input_update = !std::is_same_v<decltype(&T::input_update), void (Component::*)()>;
    info->has_update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    info->has_fixed_update = !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>;
    info->has_late_update = !std::is_same_v<decltype(&T::late_update), void (Component::*)()>;
    return add_info(std::move(info));
  }
  // The engine keeps a list of the type's enabled components on active objects, so
  // code that looks for them each frame does not walk the scene.
  template <class T>
  static void list_enabled() {
    list_enabled(T::kTypeName);
  }
  // After this the type has an enabled_list index, which Engine::enabled_of requires.
  static void list_enabled(std::string_view name);
  static const TypeInfo* find(std::string_view name);
  // For types named by code; a missing registration is a programming error.
  static const TypeInfo& require(std::string_view name);
  static std::vector<const TypeInfo*> all();

 private:
  static const TypeInfo& add_info(std::unique_ptr<TypeInfo> info);
};

}  // namespace kb
