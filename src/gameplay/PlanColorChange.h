#pragma once
// Gives a level surface its texture when its scene starts, on the surface's own material copy.
#include <vector>

#include "platform/engine/Describe.h"

class PlanColorChange : public kb::Component {
  KB_COMPONENT(PlanColorChange)
 public:
  std::vector<kb::AssetRef<kb::Texture>> PlanTexture;
  void describe(kb::Describer& d) override;
  void start() override;
};
