/*
 * Turns a queue of raw events into the input state of one frame. Runners add events through queue,
 * which also shows them to the observer; begin_frame then replays them in order, updates keys,
 * pointer and touches, and returns the pointer events with their deltas filled in. Held state
 * carries over between frames, while the down and up flags and the deltas last until the next
 * begin_frame.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <string>

namespace kb {

namespace {
// Each key's first name is the one key_name gives.
constexpr std::pair<const char*, Key> kKeyNames[] = {
    {"escape", Key::Escape}, {"back", Key::Escape}, {"up", Key::Up},       {"down", Key::Down},
    {"left", Key::Left},     {"right", Key::Right}, {"w", Key::W},         {"a", Key::A},
    {"s", Key::S},           {"d", Key::D},         {"space", Key::Space}, {"enter", Key::Enter},
    {"f12", Key::F12}};
}  // namespace

Key key_from_name(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  for (auto& [n, k] : kKeyNames)
    if (lower == n) return k;
  return Key::Count;
}

const char* key_name(Key key) {
  for (auto& [n, k] : kKeyNames)
    if (k == key) return n;
  return "";
}

void Input::queue_pointer(PointerEvent::Kind kind, int id, Vec2 position) {
  InputEvent e;
  e.pointer.kind = kind;
  e.pointer.id = id;
  e.pointer.position = position;
  queue(e);
}

void Input::queue_key(Key key, bool down) {
  InputEvent e;
  e.is_key = true;
  e.key = key;
  e.down = down;
  queue(e);
}

void Input::queue(const InputEvent& event) {
  // Key::Count is the size of the state arrays, so as an index it would fall one past their end.
  if (event.is_key && event.key == Key::Count) return;
  InputEvent e = event;
  e.pointer.delta = {};  // worked out when the frame takes it
  queue_.push_back(e);
  if (observer_) observer_(e);
}

float Input::axis(std::string_view name) const {
  if (name == "Mouse X") return pointer_frame_delta_.x;
  // Positions grow downwards, so moving up by 5 gives a delta of -5 and an axis value of 5.
  if (name == "Mouse Y") return -pointer_frame_delta_.y;
  return 0;
}

std::vector<PointerEvent> Input::begin_frame() {
  went_down_.fill(false);
  went_up_.fill(false);
  pointer_frame_delta_ = {};
  for (auto& t : touches_) t.delta = {};
  std::vector<PointerEvent> events;
  for (auto& q : queue_) {
    if (q.is_key) {
      int i = static_cast<int>(q.key);
      // Comparing with held_ ignores repeated downs. A press and release within one frame sets
      // both flags and leaves the key not held.
      if (q.down && !held_[i]) went_down_[i] = true;
      if (!q.down && held_[i]) went_up_[i] = true;
      held_[i] = q.down;
      continue;
    }
    PointerEvent e = q.pointer;
    if (e.id == 0) {
      e.delta = e.position - pointer_;
      // A press only sets a new starting point: after a Down at x = 50, a Move to 53 counts as 3,
      // wherever the pointer was before.
      if (e.kind != PointerEvent::Kind::Down)
        pointer_frame_delta_ = pointer_frame_delta_ + e.delta;
      else
        e.delta = {};
      pointer_ = e.position;
      if (e.kind == PointerEvent::Kind::Down) pointer_held_ = true;
      if (e.kind == PointerEvent::Kind::Up) pointer_held_ = false;
    } else {
      auto it = std::find_if(touches_.begin(), touches_.end(),
                             [&](const Touch& t) { return t.id == e.id; });
      if (e.kind == PointerEvent::Kind::Down) {
        if (it == touches_.end())
          touches_.push_back({e.id, e.position, {}});
        else
          it->position = e.position;
      } else if (it != touches_.end()) {
        e.delta = e.position - it->position;
        it->delta = it->delta + e.delta;
        it->position = e.position;
        // A lifted touch leaves the list in this same frame; its last movement survives only in
        // the returned event.
        if (e.kind == PointerEvent::Kind::Up) touches_.erase(it);
      }
    }
    events.push_back(e);
  }
  queue_.clear();
  return events;
}

void Input::reset() {
  // The observer outlives the reset; everything else, including queued events and the handheld
  // flag, returns to its default.
  auto observer = std::move(observer_);
  *this = Input();
  observer_ = std::move(observer);
}

}  // namespace kb
