#pragma once
// The specification bars of the vehicle on display (speed, brake, steering): each grows at a
// fixed rate until it passes the vehicle's value; the arrows' reset handlers empty them so
// they grow again for the next vehicle.
#include <vector>

#include "platform/engine/Describe.h"

class GunSpecificationSlider : public kb::Component {
  KB_COMPONENT(GunSpecificationSlider)
 public:
  static kb::Ref<GunSpecificationSlider> instance;

  kb::Ref<kb::GameObject> Speed, Brake, Steering;
  std::vector<float> speed, brake, steering;
  float SliderSpeed = 0.01f;  // slider units per second

  void describe(kb::Describer& d) override;
  void awake() override;
  void update() override;
  void RightFunction();
  void LeftFunction();
};
