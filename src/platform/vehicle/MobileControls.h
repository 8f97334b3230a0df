#pragma once
// The on-screen driving controls: steer-left and steer-right buttons or a steering
// wheel (by the run's control style), gas, brake, gradual gas and handbrake pedals.
// Every frame, right after the input, step() shows the controls of the style, reads them
// and hands gas, brake, steer and the wheel value to the active player vehicle, so a
// touch drives the physics step of the frame that handled it. A game layout that places the
// controls differently replaces step() and hands its inputs with hand_inputs().
#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

namespace kb {

class MobileControls : public Component {
  KB_COMPONENT(MobileControls)
 public:
  Ref<HoldButton> leftButton;
  Ref<HoldButton> rightButton;
  Ref<SteeringWheel> steeringWheel;
  Ref<HoldButton> gasButton;
  Ref<HoldButton> brakeButton;
  Ref<HoldButton> gradualGasButton;
  Ref<HoldButton> handbrakeButton;

  void describe(Describer& d) override;
  void input_update() override { step(); }
  // The per-frame pass.
  virtual void step();

  float gas() const { return gas_input; }
  float brake() const { return brake_input; }
  float steer_left() const { return steer_left_input; }
  float steer_right() const { return steer_right_input; }
  float wheel() const { return wheel_input; }

 protected:
  // The base controls' fields, for layouts that describe more.
  void describe_base(Describer& d);
  // Hands the current inputs to the active player vehicle (none: nothing happens).
  void hand_inputs() const;

  static float value_of(const Ref<HoldButton>& b);
  static float value_of(const Ref<SteeringWheel>& w);
  static bool shown(const RefBase& control);
  static void set_shown(const RefBase& control, bool on);

  // The inputs handed on; they keep their values between frames.
  float gas_input = 0;
  float brake_input = 0;
  float steer_left_input = 0;
  float steer_right_input = 0;
  float wheel_input = 0;
  bool handbrake_input = false;
};

}  // namespace kb
