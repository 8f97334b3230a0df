#pragma once
// The rear-view mirror's on and off buttons: they set the level manager's mirror flag,
// which its per-frame pass applies, so the choice lasts (the manager's own camera
// handlers are undone by that pass in the next frame).
#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"

class MirrorSwitch : public kb::Component {
  KB_COMPONENT(MirrorSwitch)
 public:
  void describe(kb::Describer& d) override;
  void MirrorOn();
  void MirrorOff();
};
