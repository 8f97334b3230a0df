#include "platform/engine/Input.h"

#include <algorithm>
#include <string>

namespace kb {

Key key_from_name(std::string_view name) {
  static const std::pair<const char*, Key> names[] = {
      {"escape", Key::Escape}, {"back", Key::Escape}, {"up", Key::Up},       {"down", Key::Down},
      {"left", Key::Left},     {"right", Key::Right}, {"w", Key::W},         {"a", Key::A},
      {"s", Key::S},           {"d", Key::D},         {"space", Key::Space}, {"enter", Key::Enter},
      {"f12", Key::F12}};
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  for (auto& [n, k] : names)
    if (lower == n) return k;
  return Key::Count;
}

void Input::queue_pointer(PointerEvent::Kind kind, int id, Vec2 position) {
  Queued q{false, Key::Count, false, {}};
  q.pointer.kind = kind;
  q.pointer.id = id;
  q.pointer.position = position;
  queue_.push_back(q);
}

void Input::queue_key(Key key, bool down) {
  if (key == Key::Count) return;
  queue_.push_back({true, key, down, {}});
}

float Input::axis(std::string_view name) const {
  if (name == "Mouse X") return pointer_frame_delta_.x;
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
      if (q.down && !held_[i]) went_down_[i] = true;
      if (!q.down && held_[i]) went_up_[i] = true;
      held_[i] = q.down;
      continue;
    }
    PointerEvent e = q.pointer;
    if (e.id == 0) {
      e.delta = e.position - pointer_;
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
        if (e.kind == PointerEvent::Kind::Up) touches_.erase(it);
      }
    }
    events.push_back(e);
  }
  queue_.clear();
  return events;
}

void Input::reset() { *this = Input(); }

}  // namespace kb
