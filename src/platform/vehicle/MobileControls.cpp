/*
 * Turns the on-screen widgets into driving inputs. Each step() first shows the steering widgets of
 * the current control style, then reads the widgets into the input fields, and last hands those to
 * the active player vehicle.
 */
#include "platform/vehicle/MobileControls.h"

#include <algorithm>

#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"
#include "platform/vehicle/VehicleSettings.h"

namespace kb {

void MobileControls::describe_base(Describer& d) {
  KB_FIELD(d, leftButton);
  KB_FIELD(d, rightButton);
  KB_FIELD(d, steeringWheel);
  KB_FIELD(d, gasButton);
  KB_FIELD(d, brakeButton);
  KB_FIELD(d, gradualGasButton);
  KB_FIELD(d, handbrakeButton);
}

void MobileControls::describe(Describer& d) { describe_base(d); }

// A missing or inactive control reads 0, so a button hidden while held cannot go on steering.
float MobileControls::value_of(const Ref<HoldButton>& b) {
  HoldButton* h = b.get();
  return h && h->game_object().active() ? h->value : 0.0f;
}

float MobileControls::value_of(const Ref<SteeringWheel>& w) {
  SteeringWheel* s = w.get();
  return s && s->game_object().active() ? s->value : 0.0f;
}

bool MobileControls::shown(const RefBase& control) {
  auto* c = static_cast<Component*>(control.object());
  return c && c->game_object().active_self();
}

void MobileControls::set_shown(const RefBase& control, bool on) {
  auto* c = static_cast<Component*>(control.object());
  // Touches the object only on a change, so running this every frame does not activate it again
  // and again.
  if (c && c->game_object().active_self() != on) c->game_object().set_active(on);
}

void MobileControls::step() {
  ControlStyle style = VehicleSettings::control_style();
  bool buttons = style == ControlStyle::TouchButtons;
  bool wheel = style == ControlStyle::SteeringWheel;
  // Tilt and joystick steer with neither: this platform has no tilt sensor or stick.
  set_shown(steeringWheel, wheel);
  set_shown(leftButton, buttons);
  set_shown(rightButton, buttons);

  // The two gas pedals add up: 0.7 and 0.6 give 1, not 1.3.
  gas_input = std::clamp(value_of(gasButton) + value_of(gradualGasButton), 0.0f, 1.0f);
  brake_input = value_of(brakeButton);
  steer_left_input = value_of(leftButton);
  steer_right_input = value_of(rightButton);
  wheel_input = value_of(steeringWheel);
  handbrake_input = value_of(handbrakeButton) > 0.5f;
  hand_inputs();
}

// Clamps again because a derived layout can write the protected fields without going through
// step().
void MobileControls::hand_inputs() const {
  VehicleController* v = VehicleSceneManager::get().active_player_vehicle();
  if (!v) return;
  v->gas_input = std::clamp(gas_input, 0.0f, 1.0f);
  v->brake_input = std::clamp(brake_input, 0.0f, 1.0f);
  // Right is positive. Both buttons held at 1 cancel to 0, and half a right press against none
  // gives 0.5.
  v->steer_input = std::clamp(steer_right_input - steer_left_input, -1.0f, 1.0f);
  v->wheel_input = std::clamp(wheel_input, -1.0f, 1.0f);
  v->handbrake_input = handbrake_input;
}

}  // namespace kb
