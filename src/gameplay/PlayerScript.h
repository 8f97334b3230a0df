#pragma once
// The player vehicle's contact rules: barriers fail the level, finish volumes freeze the
// vehicle and complete it, lifters start their motion, markers advance the effect chain.
#include "platform/engine/Describe.h"

class PlayerScript : public kb::Component {
  KB_COMPONENT(PlayerScript)
 public:
  void describe(kb::Describer& d) override;
  void on_collision_enter(kb::GameObject& other) override;
  void on_trigger_enter(kb::GameObject& other) override;
  void DelayFail();
  void DelayComplete();
  void HideWarningImage();

 private:
  void freeze();
};
