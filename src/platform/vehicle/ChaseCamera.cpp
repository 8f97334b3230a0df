#include "platform/vehicle/ChaseCamera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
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
  d.field("clearance", clearance);
  d.field("ease_out", ease_out);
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
  // Its free place closes on the wanted one; anything solid between the vehicle and
  // that place pulls the camera in front of it.
  const bool same = placed_ && placed_for_ == t->handle();
  const float dt = engine().delta_time();
  if (same)
    free_ = free_ + (wanted - free_) * (1 - std::exp(-follow_speed * dt));
  else
    free_ = wanted;
  placed_ = true;
  placed_for_ = t->handle();

  Vec3 pos = free_;
  Vec3 out = free_ - focus;
  float want = out.length();
  if (PhysicsWorld* world = PhysicsWorld::of(*t); world && want > 1e-4f) {
    PhysicsWorld::RayHit hit =
        world->sphere_cast(focus, free_, clearance, t->get_component<Rigidbody>());
    float clear = hit.hit ? want * hit.fraction : want;
    // In at once, out gently.
    if (!same || reach_ < 0 || clear <= reach_)
      reach_ = clear;
    else
      reach_ += (clear - reach_) * (1 - std::exp(-ease_out * dt));
    if (reach_ < want) pos = focus + out * (reach_ / want);
    if (!hit.hit && reach_ >= want - 1e-3f) reach_ = -1;
  }
  game_object().set_world_position(pos);
  game_object().set_world_rotation(look_rotation(focus - pos));
}

}  // namespace kb
