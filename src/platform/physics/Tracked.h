#pragma once
// A physics field whose every write is noticed. The world rebuilds what changed at the
// next step, so a write by code or by the driver takes effect then; checking costs
// nothing while no field was written.
#include <cstdint>
#include <string>

#include "platform/engine/Describe.h"

namespace kb {

// Bumped by every write to a tracked field, in any world.
uint64_t physics_edit_epoch();
void bump_physics_edit_epoch();

template <class T>
class Tracked {
 public:
  Tracked() = default;
  Tracked(const T& v) : v_(v) {}
  Tracked(const Tracked& o) : v_(o.v_) {}
  Tracked& operator=(const Tracked& o) {
    v_ = o.v_;
    bump_physics_edit_epoch();
    return *this;
  }
  Tracked& operator=(const T& v) {
    v_ = v;
    bump_physics_edit_epoch();
    return *this;
  }
  operator const T&() const { return v_; }
  const T& get() const { return v_; }
  const T* operator->() const { return &v_; }
  // A write the world makes itself (read-backs), which needs no rebuild.
  void set_quietly(const T& v) { v_ = v; }

 private:
  T v_{};
};

namespace field_detail {
template <class T>
struct Traits<Tracked<T>> {
  static std::string label() { return Traits<T>::label(); }
  static Value get(const Tracked<T>& v, FieldContext& ctx) { return Traits<T>::get(v.get(), ctx); }
  static std::string set(Tracked<T>& dst, const Value& v, FieldContext& ctx) {
    T tmp = dst.get();
    if (auto e = Traits<T>::set(tmp, v, ctx); !e.empty()) return e;
    dst = tmp;
    return {};
  }
  static void copy(Tracked<T>& dst, const Tracked<T>& src, const HandleRemap&) { dst = src; }
};
}  // namespace field_detail

}  // namespace kb
