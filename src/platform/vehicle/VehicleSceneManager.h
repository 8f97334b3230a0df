#pragma once
// The vehicles of the running scenes and the one that is the player's. Always there:
// get() returns the one manager of the run.
#include <vector>

#include "platform/engine/Object.h"

namespace kb {

class VehicleController;

class VehicleSceneManager {
 public:
  static VehicleSceneManager& get();

  // The last enabled vehicle marked as the player's that is still enabled, or null.
  VehicleController* active_player_vehicle() const;
  // Makes an enabled vehicle the player's (it moves to the top).
  void set_active_player_vehicle(VehicleController* vehicle);
  // Suspension distances of both wheels of one axle; nothing happens for no vehicle.
  void set_front_suspension(VehicleController* vehicle, float distance);
  void set_rear_suspension(VehicleController* vehicle, float distance);
  void set_front_suspension(float distance) {
    set_front_suspension(active_player_vehicle(), distance);
  }
  void set_rear_suspension(float distance) {
    set_rear_suspension(active_player_vehicle(), distance);
  }

  // Enabled vehicles, in the order they were enabled.
  std::vector<VehicleController*> vehicles() const;

  void add(VehicleController* vehicle);
  void remove(VehicleController* vehicle);
  void reset() { vehicles_.clear(); }

 private:
  std::vector<Ref<VehicleController>> vehicles_;
};

}  // namespace kb
