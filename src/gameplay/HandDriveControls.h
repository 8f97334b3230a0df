#pragma once
// The driving controls with a second, mirrored set for right-hand drive: every frame the
// set of the stored hand drive and the run's control style is shown, hidden and read.
#include "platform/vehicle/MobileControls.h"

class HandDriveControls : public kb::MobileControls {
  KB_COMPONENT(HandDriveControls)
 public:
  kb::Ref<kb::HoldButton> leftButtonRight;
  kb::Ref<kb::HoldButton> rightButtonRight;
  kb::Ref<kb::SteeringWheel> steeringWheelRight;
  kb::Ref<kb::HoldButton> gasButtonLeft;
  kb::Ref<kb::HoldButton> brakeButtonLeft;

  void describe(kb::Describer& d) override;
  void start() override;
  void step() override;

 private:
  void brake_home();
  bool have_home_ = false;
  kb::Vec2 brake_home_;
};
