/*
 * Routes SDL events to the full-screen ad or to the engine's input queue, with positions mapped to
 * reference pixels. Whoever takes a press keeps that pointer until its release, even if the ad
 * comes or goes in between. Records of what is down filter out repeated and unmatched events, and
 * let a loss of focus lift what the engine still holds. The viewport has to follow the window's
 * size, since positions are mapped through it.
 */
#include "app/WindowInput.h"

#include <algorithm>

#include "platform/engine/AdOverlay.h"
#include "platform/engine/Engine.h"

namespace kb::app {

namespace {
Key key_of(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_F12:
      return Key::F12;
    default:
      // Count means no mapped key; key() stops there.
      return Key::Count;
  }
}
}  // namespace

void WindowInput::set_window_size(int width, int height) {
  viewport_ = render::UiViewport::fit(width, height);
}

// Reading clears the flag, so several presses between two calls make one request.
bool WindowInput::take_screenshot_request() { return std::exchange(screenshot_, false); }
bool WindowInput::take_record_request() { return std::exchange(record_, false); }

void WindowInput::pointer(PointerEvent::Kind kind, int id, Vec2 at) {
  using Kind = PointerEvent::Kind;
  AdOverlayState& ads = ad_overlay();
  if (kind == Kind::Down) {
    // A press while a full-screen ad shows belongs to the ad, to its release.
    Owner owner = ads.fullscreen.active ? Owner::Ad : Owner::Engine;
    owners_[id] = owner;
    if (owner == Owner::Ad) {
      ads.handle_pointer({kind, id, at, {}});
      return;
    }
  }
  auto it = owners_.find(id);
  Owner owner = it == owners_.end() ? Owner::Engine : it->second;
  // The owner was copied first because erasing invalidates the iterator.
  if (kind == Kind::Up && it != owners_.end()) owners_.erase(it);
  if (owner == Owner::Ad) {
    ads.handle_pointer({kind, id, at, {}});
    return;
  }
  // Hovering mouse moves still reach the engine (its pointer axes), touches only while
  // they are down.
  if (kind != Kind::Down && id != 0 && !engine_held_.count(id)) return;
  engine_.input().queue_pointer(kind, id, at);
  // Only pressed pointers are recorded, not a hovering mouse; moves refresh the place where
  // release_all would lift them.
  if (kind == Kind::Up)
    engine_held_.erase(id);
  else if (kind == Kind::Down || engine_held_.count(id))
    engine_held_[id] = at;
}

// Only a press gives out an id. A motion or lift of an unknown finger, such as one still down
// after release_all, gets -1 and is dropped. With ids 1 and 2 down, lifting 1 makes the next
// finger 1 again.
int WindowInput::finger_id(SDL_FingerID finger, bool press) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!press) return -1;
  // The lowest free id from 1, so ids stay small and are reused.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& kv) { return kv.second == id; }))
    ++id;
  fingers_[finger] = id;
  return id;
}

void WindowInput::key(SDL_Scancode code, bool down) {
  if (code == SDL_SCANCODE_F9 && down) record_ = true;  // the window's own key
  Key k = key_of(code);
  if (k == Key::Count) return;
  if (k == Key::F12 && down) screenshot_ = true;
  AdOverlayState& ads = ad_overlay();
  if (down && k == Key::Escape && ads.fullscreen.active) {
    // The back key closes an ad once its close button shows, and never reaches the
    // game under it.
    if (ads.close_available()) {
      // Id -1 cannot clash with the mouse (0) or a finger (1 and up).
      ads.handle_pointer({PointerEvent::Kind::Down, -1, AdOverlayState::close_rect().center(), {}});
      ads.handle_pointer({PointerEvent::Kind::Up, -1, AdOverlayState::close_rect().center(), {}});
    }
    // This press is not put in keys_held_, so its later release finds nothing held and is dropped
    // below.
    return;
  }
  bool held = std::find(keys_held_.begin(), keys_held_.end(), k) != keys_held_.end();
  // Two scancodes can share a Key: with Return down, keypad Enter adds no second press, and the
  // first of the two to come up releases it.
  if (down == held) return;
  if (down)
    keys_held_.push_back(k);
  else
    keys_held_.erase(std::find(keys_held_.begin(), keys_held_.end(), k));
  engine_.input().queue_key(k, down);
}

void WindowInput::release_all() {
  // Queued directly, because pointer() would erase from engine_held_ while this loop runs over it.
  for (auto& [id, at] : engine_held_) engine_.input().queue_pointer(PointerEvent::Kind::Up, id, at);
  engine_held_.clear();
  owners_.clear();
  fingers_.clear();
  mouse_down_ = false;
  for (Key k : keys_held_) engine_.input().queue_key(k, false);
  keys_held_.clear();
}

void WindowInput::handle(const SDL_Event& e) {
  using Kind = PointerEvent::Kind;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as touches; SDL's copies of them as mouse events are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      // Drops a button event that changes nothing, including the release of a press that
      // release_all has already ended.
      if ((e.type == SDL_MOUSEBUTTONDOWN) == mouse_down_) return;
      mouse_down_ = e.type == SDL_MOUSEBUTTONDOWN;
      pointer(mouse_down_ ? Kind::Down : Kind::Up, 0,
              to_reference(float(e.button.x), float(e.button.y)));
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      pointer(Kind::Move, 0, to_reference(float(e.motion.x), float(e.motion.y)));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      bool down = e.type == SDL_FINGERDOWN, up = e.type == SDL_FINGERUP;
      int id = finger_id(e.tfinger.fingerId, down);
      if (id < 0) return;
      // SDL gives finger positions as fractions of the window, so they are scaled first: 0.5 at a
      // width of 1280 is 640.
      Vec2 at = to_reference(e.tfinger.x * viewport_.width, e.tfinger.y * viewport_.height);
      pointer(down ? Kind::Down : up ? Kind::Up : Kind::Move, id, at);
      if (up) fingers_.erase(e.tfinger.fingerId);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The system's auto-repeat is ignored; a held key is one press.
      if (e.key.repeat) return;
      key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        set_window_size(e.window.data1, e.window.data2);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        release_all();
      return;
    default:
      return;
  }
}

}  // namespace kb::app
