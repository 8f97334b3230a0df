/*
 * Turns pointer events into input values for two held controls. The event handlers record who
 * holds the control, and input_update works out the value each frame from that state, ramping a
 * pedal up or turning a released wheel back. Disabling a control drops its hold and zeroes its
 * value.
 */
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"

namespace kb {

// ---- HoldButton ----

void HoldButton::describe(Describer& d) {
  KB_FIELD(d, gradual);
  KB_FIELD(d, ramp_seconds);
  KB_FIELD(d, value);
  KB_FIELD(d, interactable);
  d.method("press", &HoldButton::press);
  d.method("release", &HoldButton::release);
}

void HoldButton::press() {
  if (!interactable) return;
  held_by_code_ = true;
  // Set at once, without waiting for the next input_update; a gradual button leaves the rise to
  // the ramp there.
  if (!gradual) value = 1;
}

void HoldButton::release() {
  held_by_code_ = false;
  // A finger may still hold the button after code lets go, so the value drops only when no hold is
  // left.
  if (!pressed()) value = 0;
}

void HoldButton::on_pointer_event(const PointerEvent& e) {
  auto it = std::find(pointers_.begin(), pointers_.end(), e.id);
  if (e.kind == PointerEvent::Kind::Down) {
    // Each id is stored once, so a single Up is enough to remove it.
    if (!interactable || it != pointers_.end()) return;
    pointers_.push_back(e.id);
    if (!gradual) value = 1;
  } else if (e.kind == PointerEvent::Kind::Up && it != pointers_.end()) {
    pointers_.erase(it);
    if (!pressed()) value = 0;
  }
}

void HoldButton::on_disable() {
  pointers_.clear();
  held_by_code_ = false;
  value = 0;
}

// With ramp_seconds 0.5, a frame of 0.02 s adds 0.04, so a gradual press is full after about 25
// frames.
void HoldButton::input_update() {
  if (!interactable) {
    pointers_.clear();
    held_by_code_ = false;
  }
  if (!pressed()) {
    value = 0;
  } else if (!gradual || ramp_seconds <= 0) {
    value = 1;
  } else {
    // The pedal ramps in real time, so it behaves the same while the game is paused.
    value = std::min(1.0f, value + engine().unscaled_delta_time() / ramp_seconds);
  }
}

// ---- SteeringWheel ----

void SteeringWheel::describe(Describer& d) {
  KB_FIELD(d, max_angle);
  KB_FIELD(d, return_speed);
  KB_FIELD(d, degrees_per_pixel);
  KB_FIELD(d, value);
  KB_FIELD(d, angle);
  KB_FIELD(d, interactable);
}

static float wheel_value(float angle, float max_angle) {
  return max_angle > 0 ? std::clamp(angle / max_angle, -1.0f, 1.0f) : 0.0f;
}

void SteeringWheel::on_pointer_event(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      // One hand turns the wheel; other fingers on it are ignored.
      if (!interactable || held_) return;
      held_ = true;
      pointer_ = e.id;
      press_x_ = e.position.x;
      press_angle_ = angle;
      break;
    case PointerEvent::Kind::Move: {
      if (!held_ || e.id != pointer_) return;
      float lim = std::max(0.0f, max_angle);
      // Measured from where the press began, so grabbing a turned wheel does not make it jump. At
      // 2.5 degrees per pixel, 60 pixels right from centre gives 150 degrees, a value of 0.33 with
      // max_angle 450.
      angle = std::clamp(press_angle_ + (e.position.x - press_x_) * degrees_per_pixel, -lim, lim);
      value = wheel_value(angle, max_angle);
      break;
    }
    case PointerEvent::Kind::Up:
      if (held_ && e.id == pointer_) held_ = false;
      break;
  }
}

void SteeringWheel::on_disable() {
  held_ = false;
  angle = 0;
  value = 0;
}

void SteeringWheel::input_update() {
  if (!interactable) held_ = false;
  float lim = std::max(0.0f, max_angle);
  // The angle and its limit are described fields that can change between events.
  angle = std::clamp(angle, -lim, lim);
  if (!held_) {
    float step = return_speed * engine().unscaled_delta_time();
    // Stops at exactly 0, so a large step cannot swing the wheel past centre.
    angle = angle > 0 ? std::max(0.0f, angle - step) : std::min(0.0f, angle + step);
  }
  value = wheel_value(angle, max_angle);
}

}  // namespace kb
