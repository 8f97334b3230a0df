#pragma once
// Shows the name of the vehicle on display.
#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

class VehicleNameLabel : public kb::Component {
  KB_COMPONENT(VehicleNameLabel)
 public:
  kb::Ref<kb::Text> label;

  void describe(kb::Describer& d) override;
  void update() override;
};
