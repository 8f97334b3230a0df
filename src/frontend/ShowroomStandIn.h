#pragma once
// Stands in for the showroom until it exists: confirming stores the vehicle number as the
// showroom does and opens the level screen. Replaced, with its prefab, by the showroom.
#include "platform/engine/AudioSource.h"
#include "platform/engine/Describe.h"

class ShowroomStandIn : public kb::Component {
  KB_COMPONENT(ShowroomStandIn)
 public:
  int vehicle = 0;
  kb::Ref<kb::GameObject> loading;
  kb::Ref<kb::AudioSource> ButtonSound;
  // Its card shows only while the main menu panel is hidden.
  kb::Ref<kb::GameObject> menu, card;

  void describe(kb::Describer& d) override;
  void update() override;
  void Confirm();
};
