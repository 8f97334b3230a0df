#pragma once
// Hides objects while a panel laid over them is shown, and shows them again when it goes
// (the showroom's own controls under the main menu panel).
#include <vector>

#include "platform/engine/Describe.h"

class HideUnderPanel : public kb::Component {
  KB_COMPONENT(HideUnderPanel)
 public:
  kb::Ref<kb::GameObject> panel;
  std::vector<kb::Ref<kb::GameObject>> hidden;

  void describe(kb::Describer& d) override;
  void late_update() override;
};
