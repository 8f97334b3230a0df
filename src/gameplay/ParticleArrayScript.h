#pragma once
// A chain of effect objects along a level: each marker volume hides the one shown and shows
// the next; the last entry is never shown by the chain.
#include <vector>

#include "platform/engine/Describe.h"

class ParticleArrayScript : public kb::Component {
  KB_COMPONENT(ParticleArrayScript)
 public:
  static kb::Ref<ParticleArrayScript> instance;
  std::vector<kb::Ref<kb::GameObject>> ParticleArray;
  int i = 0;

  void describe(kb::Describer& d) override;
  void awake() override;
  void NextParticleEffect();
};
