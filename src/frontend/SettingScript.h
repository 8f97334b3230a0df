#pragma once
// A small settings panel that holds the game while it is open (time scale 0), with the
// control-style choice.
#include "platform/engine/Describe.h"

class SettingScript : public kb::Component {
  KB_COMPONENT(SettingScript)
 public:
  kb::Ref<kb::GameObject> SettingPanel;
  kb::Ref<kb::GameObject> CheckLeftRight, CheckSteering;

  void describe(kb::Describer& d) override;

  void SettingFunction();
  void HideSettingPanel();
  void LeftRightFunction();
  void SteeringFunction();
};
