#pragma once
// Input state of one frame: keys, the pointer and touches. Runners (the window, the
// driver, a replay) queue raw events; the engine hands them out in step 4 of the frame.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace kb {

enum class Key : int { Escape, Up, Down, Left, Right, W, A, S, D, Space, Enter, F12, Count };
// "escape", "up", "w", "space", ...; Key::Count when unknown.
Key key_from_name(std::string_view name);
// The first name of a key ("escape"); "" for Key::Count.
const char* key_name(Key key);

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  int id = 0;     // 0 the mouse, 1 and up touches
  Vec2 position;  // reference pixels, origin top left, y down
  Vec2 delta;     // movement since the previous event of this pointer
};

struct Touch {
  int id = 0;
  Vec2 position;
  Vec2 delta;  // movement since the last frame
};

// One raw event as a runner queued it.
struct InputEvent {
  bool is_key = false;
  Key key = Key::Count;
  bool down = false;
  PointerEvent pointer;  // kind, id and position of a pointer event
};

class Input {
 public:
  // Fed by runners.
  void queue_pointer(PointerEvent::Kind kind, int id, Vec2 position);
  void queue_key(Key key, bool down);
  void queue(const InputEvent& event);
  // Sees every event as it is queued (the session log keeps them); null for none.
  void set_queue_observer(std::function<void(const InputEvent&)> observer) {
    observer_ = std::move(observer);
  }

  // Read by components.
  bool key(Key k) const { return held_[static_cast<int>(k)]; }
  bool key_down(Key k) const { return went_down_[static_cast<int>(k)]; }
  bool key_up(Key k) const { return went_up_[static_cast<int>(k)]; }
  bool back_key_down() const { return key_down(Key::Escape); }
  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  Vec2 pointer_position() const { return pointer_; }
  bool pointer_held() const { return pointer_held_; }
  // "Mouse X" and "Mouse Y": pointer movement this frame (y up is positive).
  float axis(std::string_view name) const;
  bool handheld() const { return handheld_; }
  void set_handheld(bool on) { handheld_ = on; }

  // Engine side: clears the per-frame state and returns the queued pointer events in
  // order, with the key and touch state already applied.
  std::vector<PointerEvent> begin_frame();
  void reset();

 private:
  std::vector<InputEvent> queue_;
  std::function<void(const InputEvent&)> observer_;
  std::array<bool, static_cast<int>(Key::Count)> held_{}, went_down_{}, went_up_{};
  std::vector<Touch> touches_;
  Vec2 pointer_;
  Vec2 pointer_frame_delta_;
  bool pointer_held_ = false;
  bool handheld_ = false;
};

}  // namespace kb
