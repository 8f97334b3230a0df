/*
 * Hands out and retires the handles through which objects are found, reusing freed slots under a
 * new generation.
 */
#include "platform/engine/Object.h"

namespace kb {

Object::Object() { handle_ = ObjectTable::add(this); }
Object::~Object() { ObjectTable::remove(handle_); }

Handle ObjectTable::add(Object* object) {
  KB_ASSERT_MAIN_THREAD();
  ObjectTable& t = instance();
  uint32_t index;
  if (!t.free_.empty()) {
    index = t.free_.back();
    t.free_.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots_.size());
    t.slots_.emplace_back();
  }
  t.slots_[index].object = object;
  ++t.live_;
  return {index, t.slots_[index].generation};
}

void ObjectTable::remove(Handle h) {
  KB_ASSERT_MAIN_THREAD();
  ObjectTable& t = instance();
  if (h.index == 0 || h.index >= t.slots_.size()) return;
  Slot& s = t.slots_[h.index];
  // A stale handle stops here, so removing twice cannot free the slot twice.
  if (s.generation != h.generation) return;
  s.object = nullptr;
  // After {5, 1} is removed, slot 5 holds generation 2 and the old handle no longer matches. Zero
  // is skipped on wrap-around.
  if (++s.generation == 0) s.generation = 1;
  t.free_.push_back(h.index);
  --t.live_;
}

size_t ObjectTable::live_count() { return instance().live_; }

}  // namespace kb
