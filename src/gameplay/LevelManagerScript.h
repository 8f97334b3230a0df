#pragma once
// Builds the stored level from its template and puts the stored vehicle at its start.
#include <vector>

#include "platform/engine/Describe.h"

class LevelManagerScript : public kb::Component {
  KB_COMPONENT(LevelManagerScript)
 public:
  static kb::Ref<LevelManagerScript> instance;

  std::vector<kb::AssetRef<kb::Prefab>> Levels;  // built only when copied
  std::vector<kb::Ref<kb::GameObject>> Players;
  std::vector<kb::AssetRef<kb::Material>> BodyMateriasls;
  kb::Ref<kb::GameObject> SaveObject;  // the copy of the level made for this run

  void describe(kb::Describer& d) override;
  void awake() override;
  void start() override;
  void SelectVehicle();
};
