#include "platform/vehicle/ChaseCamera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"

namespace kb {

Quat look_rotation(Vec3 dir) {
  Vec3 d = dir.normalized();
  if (d == Vec3{}) return {};
  float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  float pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, -d.y))) * kRadToDeg;
  return Quat::euler({pitch, yaw, 0});
}

void ChaseCamera::describe(Describer& d) {
  d.field("target", target);
  d.field("distance", distance);
  d.field("height", height);
  d.field("look_height", look_height);
  d.field("follow_speed", follow_speed);
}

GameObject* ChaseCamera::followed() const {
  if (GameObject* t = target.get()) return t;
  VehicleController* v = VehicleSceneManager::get().active_player_vehicle();
  return v ? &v->game_object() : nullptr;
}

void ChaseCamera::late_update() {
  GameObject* t = followed();
  if (!t) return;
  Vec3 fwd = t->forward();
  fwd.y = 0;
  fwd = fwd.normalized();
  if (fwd == Vec3{}) fwd = {0, 0, 1};
  Vec3 focus = t->world_position() + Vec3{0, look_height, 0};
  Vec3 wanted = t->world_position() - fwd * distance + Vec3{0, height, 0};
  Vec3 pos = wanted;
  if (placed_ && placed_for_ == t->handle()) {
    float k = 1 - std::exp(-follow_speed * engine().delta_time());
    pos = game_object().world_position() + (wanted - game_object().world_position()) * k;
  }
  placed_ = true;
  placed_for_ = t->handle();
  game_object().set_world_position(pos);
  game_object().set_world_rotation(look_rotation(focus - pos));
}

}  // namespace kb
