/*
 * Keeps the enabled vehicles in one list whose order decides which is the player's. Adding a
 * vehicle, or making it active, removes its old entry and appends it, so the newest choice sits at
 * the back. Lookups skip vehicles that have gone or are disabled.
 */
#include "platform/vehicle/VehicleSceneManager.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace kb {

VehicleSceneManager& VehicleSceneManager::get() {
  static VehicleSceneManager manager;
  return manager;
}

// Searches from the back, so the latest entry wins; if it is disabled or not marked player, the
// one before it takes over.
VehicleController* VehicleSceneManager::active_player_vehicle() const {
  for (auto it = vehicles_.rbegin(); it != vehicles_.rend(); ++it) {
    VehicleController* v = it->get();
    if (v && v->player && v->is_active_and_enabled()) return v;
  }
  return nullptr;
}

void VehicleSceneManager::set_active_player_vehicle(VehicleController* vehicle) {
  if (!vehicle) return;
  remove(vehicle);
  if (vehicle->is_active_and_enabled()) vehicles_.emplace_back(vehicle);
}

void VehicleSceneManager::set_front_suspension(VehicleController* vehicle, float distance) {
  if (vehicle) vehicle->set_front_suspension(distance);
}

void VehicleSceneManager::set_rear_suspension(VehicleController* vehicle, float distance) {
  if (vehicle) vehicle->set_rear_suspension(distance);
}

std::vector<VehicleController*> VehicleSceneManager::vehicles() const {
  std::vector<VehicleController*> out;
  for (auto& r : vehicles_)
    if (VehicleController* v = r.get(); v && v->is_active_and_enabled()) out.push_back(v);
  return out;
}

void VehicleSceneManager::add(VehicleController* vehicle) {
  // Removing first keeps one entry per vehicle, so enabling it again moves it to the back.
  remove(vehicle);
  vehicles_.emplace_back(vehicle);
}

void VehicleSceneManager::remove(VehicleController* vehicle) {
  // Drops the vehicle and any entry whose vehicle no longer exists.
  std::erase_if(vehicles_, [&](const Ref<VehicleController>& r) {
    VehicleController* v = r.get();
    return !v || v == vehicle;
  });
}

}  // namespace kb
