#pragma once
// Every game object and component has a handle (slot + generation) in one table, which
// only the main thread touches.
// A Ref<T> resolves through the table, so it reads empty from the moment its target
// is destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Assert.h"

namespace kb {

struct Handle {
  uint32_t index = 0;  // 0 = none
  uint32_t generation = 0;
  constexpr bool operator==(const Handle&) const = default;
  explicit constexpr operator bool() const { return index != 0; }
};

// One number per handle, for maps keyed by object.
constexpr uint64_t handle_key(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // False once destroyed (the object may still be in memory until the frame ends).
  bool alive() const;

 private:
  friend class ObjectTable;
  Handle handle_;
};

class ObjectTable {
 public:
  static Handle add(Object* object);
  // The handle stops resolving at once; the slot is reused later.
  static void remove(Handle h);
  static Object* resolve(Handle h) {
    KB_ASSERT_MAIN_THREAD();
    auto& slots = instance().slots_;
    if (h.index == 0 || h.index >= slots.size()) return nullptr;
    const Slot& s = slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }
  static size_t live_count();

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static ObjectTable& instance() {
    // Looked up by every Ref: inline, so a lookup costs no call.
    static ObjectTable table;
    return table;
  }
  std::vector<Slot> slots_ = std::vector<Slot>(1);
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

inline bool Object::alive() const { return ObjectTable::resolve(handle_) == this; }

class RefBase {
 public:
  constexpr RefBase() = default;
  explicit RefBase(Handle h) : handle_(h) {}
  Handle handle() const { return handle_; }
  Object* object() const { return ObjectTable::resolve(handle_); }
  explicit operator bool() const { return object() != nullptr; }
  bool operator==(const RefBase& o) const { return handle_ == o.handle_; }

 protected:
  Handle handle_;
};

template <class T>
class Ref : public RefBase {
 public:
  constexpr Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* p) : RefBase(p ? p->handle() : Handle{}) {}
  Ref(const T& p) : RefBase(p.handle()) {}
  explicit Ref(Handle h) : RefBase(h) {}

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
};

}  // namespace kb
