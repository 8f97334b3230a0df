/*
 * Shows the left-hand or right-hand control set and feeds its values into the common inputs. start
 * stores where the brake button sits; step then reads the stored hand and the control style,
 * adjusts what is visible, copies the chosen set's values and finally calls hand_inputs.
 * GameManagerScript's handlers reach these controls only through the preference store and
 * VehicleSettings, so step polls both.
 */
#include "gameplay/HandDriveControls.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/Keys.h"

using namespace kb;

void HandDriveControls::describe(Describer& d) {
  describe_base(d);
  KB_FIELD(d, leftButtonRight);
  KB_FIELD(d, rightButtonRight);
  KB_FIELD(d, steeringWheelRight);
  KB_FIELD(d, gasButtonLeft);
  KB_FIELD(d, brakeButtonLeft);
}

void HandDriveControls::start() {
  if (brakeButton)
    if (auto* rect = brakeButton->game_object().get_component<RectTransform>()) {
      brake_home_ = rect->position;
      have_home_ = true;
    }
}

// Does nothing unless start found a brake button with a RectTransform, so an unset position is
// never applied.
void HandDriveControls::brake_home() {
  if (!have_home_ || !brakeButton) return;
  if (auto* rect = brakeButton->game_object().get_component<RectTransform>())
    rect->position = brake_home_;
}

void HandDriveControls::step() {
  bool left = prefs().get_int(keys::LeftDrive) == keys::HandChosen;
  bool right = prefs().get_int(keys::RightDrive) == keys::HandChosen;
  ControlStyle style = VehicleSettings::control_style();

  if (style == ControlStyle::TouchButtons) {
    if (shown(steeringWheel) && left) set_shown(steeringWheel, false);
    if (shown(steeringWheelRight) && right) set_shown(steeringWheelRight, false);
    if (left) {
      // The check sends the brake home once, when the button appears, rather than in every step.
      if (!shown(leftButton)) {
        brake_home();
        set_shown(leftButton, true);
      }
      if (!shown(rightButton)) set_shown(rightButton, true);
    }
    if (right) {
      set_shown(leftButtonRight, true);
      set_shown(rightButtonRight, true);
    }
  } else if (style == ControlStyle::SteeringWheel) {
    if (!shown(steeringWheel) && left) {
      set_shown(steeringWheel, true);
      set_shown(steeringWheelRight, false);
      brake_home();
    }
    if (!shown(steeringWheelRight) && right) {
      set_shown(steeringWheelRight, true);
      set_shown(steeringWheel, false);
    }
    if (left) {
      set_shown(leftButton, false);
      set_shown(rightButton, false);
    }
    if (right) {
      set_shown(leftButtonRight, false);
      set_shown(rightButtonRight, false);
    }
  }

  if (left) {
    gas_input = value_of(gasButton) + value_of(gradualGasButton);
    brake_input = value_of(brakeButton);
    steer_left_input = value_of(leftButton);
    steer_right_input = value_of(rightButton);
    wheel_input = value_of(steeringWheel);
  }
  // Comes second, so the right-hand set wins if both hands are stored as chosen; with neither, no
  // input is assigned here.
  if (right) {
    gas_input = value_of(gasButtonLeft) + value_of(gradualGasButton);
    brake_input = value_of(brakeButtonLeft);
    steer_left_input = value_of(leftButtonRight);
    steer_right_input = value_of(rightButtonRight);
    // Without a right-hand wheel the earlier wheel_input stays.
    if (steeringWheelRight) wheel_input = value_of(steeringWheelRight);
  }
  hand_inputs();
}
