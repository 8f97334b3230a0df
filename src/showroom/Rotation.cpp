/*
 * Turns pointer input into two angles, x for yaw and y for pitch in degrees, and the angles into a
 * pose around the target. Pointer events only switch isDrag; late_update reads it each frame, adds
 * drag movement or idle turning to the angles, and calls place(). As isDrag is static, a drag also
 * stops the idle turning of the other views.
 */
#include "showroom/Rotation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"
#include "platform/physics/Rigidbody.h"

using namespace kb;

bool Rotation::isDrag = false;

namespace {
constexpr float kTouchFactor = 0.008f;
constexpr float kPointerFactor = 0.02f;
// A release closer to its press than this on either axis is a tap, not the end of a drag.
constexpr float kDragPixels = 5;
constexpr float kTickSeconds = 0.02f;
constexpr float kCoastSeconds = 0.01f;
}  // namespace

void Rotation::describe(Describer& d) {
  KB_FIELD(d, target);
  KB_FIELD(d, distance);
  KB_FIELD(d, xSpeed);
  KB_FIELD(d, ySpeed);
  KB_FIELD(d, yMinLimit);
  KB_FIELD(d, yMaxLimit);
  KB_FIELD(d, rotationSpeed);
  KB_FIELD(d, x);
  KB_FIELD(d, y);
  KB_FIELD(d, position);
  KB_FIELD(d, counter);
  KB_FIELD(d, mouseDownPosition);
  KB_FIELD(d, mouseUpPosition);
  KB_FIELD(d, xMouseMoved);
  KB_FIELD(d, yMouseMoved);
  d.method("StartCounting", &Rotation::StartCounting);
}

// Takes off one turn at most before clamping: 370 becomes 10, but 725 becomes 365 and ends at max.
// min must not exceed max, as std::clamp requires.
float Rotation::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

void Rotation::on_enable() { engine().ui().add_view_listener(this); }

void Rotation::on_disable() { engine().ui().remove_view_listener(this); }

void Rotation::start() {
  isDrag = false;
  Vec3 euler = game_object().world_rotation().to_euler();
  x = euler.y;
  y = euler.x;
  if (!target) return;
  if (auto* body = game_object().get_component<Rigidbody>()) body->freeze_rotation = true;
  place();
}

bool Rotation::two_fingers() const {
  const Input& in = engine().input();
  return in.handheld() && in.touch_count() >= 2;
}

void Rotation::update() {
  // A Move event sets isDrag even with two fingers down; this clears it again on the next update.
  if (two_fingers()) isDrag = false;
}

void Rotation::late_update() {
  if (!target) return;
  Engine& e = engine();
  const Input& in = e.input();
  if (isDrag) {
    if (!in.handheld()) {
      x += in.axis("Mouse X") * xSpeed * kPointerFactor;
      y -= in.axis("Mouse Y") * ySpeed * kPointerFactor;
    } else if (in.touch_count() > 0) {
      // Screen y runs down, so a finger moving up is a negative delta.
      const Touch& t = in.touches()[0];
      last_touch_ = t.position;
      x += t.delta.x * xSpeed * kTouchFactor;
      y += t.delta.y * ySpeed * kTouchFactor;
    }
    // A handheld with no finger down (between a release and its tick) holds the view.
  } else {
    // With rotationSpeed 1 and xSpeed 250 this is 1 * 250 * 0.02 = 5 degrees per second; the
    // default rotationSpeed of 0 stands still.
    x += rotationSpeed * (e.delta_time() * xSpeed * kPointerFactor);
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  place();
}

// Needs a target, which both callers check first. With both angles 0 the object sits at distance
// along negative z from the target.
void Rotation::place() {
  rotation = Quat::euler({y, x, 0});
  position = target->world_position() + rotation.rotate({0, 0, -distance});
  game_object().set_world_rotation(rotation);
  game_object().set_world_position(position);
}

Vec3 Rotation::event_position(const PointerEvent& e) {
  const Input& in = engine().input();
  if (!in.handheld()) return {e.position.x, e.position.y, 0};
  // The first finger; when none is down any more (a release), where it was last seen.
  if (in.touch_count() > 0)
    last_touch_ = in.touches()[0].position;
  else if (e.id != 0)
    last_touch_ = e.position;
  return {last_touch_.x, last_touch_.y, 0};
}

void Rotation::on_pointer_event(const PointerEvent& e) {
  if (two_fingers()) isDrag = false;
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      mouseDownPosition = event_position(e);
      break;
    case PointerEvent::Kind::Move:
      cancel_invoke("StartCounting");
      counter = 0;
      isDrag = true;
      break;
    case PointerEvent::Kind::Up:
      mouseUpPosition = event_position(e);
      xMouseMoved = std::fabs(mouseUpPosition.x - mouseDownPosition.x);
      yMouseMoved = std::fabs(mouseUpPosition.y - mouseDownPosition.y);
      // Both axes must move 5 or more: 200 by 3 ends the drag at once, 40 by 30 leaves that to
      // StartCounting.
      if (xMouseMoved < kDragPixels || yMouseMoved < kDragPixels)
        isDrag = false;
      else
        invoke_repeating("StartCounting", kTickSeconds, kTickSeconds);
      break;
  }
}

void Rotation::StartCounting() {
  // Move zeroed the counter. At 60 frames per second the first tick adds about 0.017, already
  // above 0.01, and ends the drag.
  counter += engine().delta_time();
  if (counter > kCoastSeconds) isDrag = false;
}
