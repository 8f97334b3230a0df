#include "platform/vehicle/ChaseCamera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"

namespace kb {

namespace {
// The highest it rises to see past something behind the vehicle, and the steps it tries.
constexpr float kMaxElevation = 70 * kDegToRad;
constexpr int kLiftSteps = 6;
}  // namespace

Quat look_rotation(Vec3 dir) {
  Vec3 d = dir.normalized();
  if (d == Vec3{}) return {};
  float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  float pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, -d.y))) * kRadToDeg;
  return Quat::euler({pitch, yaw, 0});
}

void ChaseCamera::describe(Describer& d) {
  KB_FIELD(d, target);
  KB_FIELD(d, distance);
  KB_FIELD(d, height);
  KB_FIELD(d, look_height);
  KB_FIELD(d, follow_speed);
  KB_FIELD(d, clearance);
  KB_FIELD(d, ease_out);
  KB_FIELD(d, body_height);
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
  // Its free place closes on the wanted one.
  const bool same = placed_ && placed_for_ == t->handle();
  const float dt = engine().delta_time();
  if (same)
    free_ = free_ + (wanted - free_) * (1 - std::exp(-follow_speed * dt));
  else
    free_ = wanted;
  placed_ = true;
  placed_for_ = t->handle();

  Vec3 out = free_ - focus;
  float want = out.length();
  PhysicsWorld* world = PhysicsWorld::of(*t);
  if (!world || want < 1e-4f) {
    game_object().set_world_position(free_);
    game_object().set_world_rotation(look_rotation(focus - free_));
    return;
  }
  const Rigidbody* own = t->get_component<Rigidbody>();
  // Clear when both the point it looks at and the vehicle's body below it see the
  // camera's place: a low wall between them hides the car even under a clear view line.
  const Vec3 body = t->world_position() + Vec3{0, std::min(body_height, look_height), 0};
  auto clear_along = [&](Vec3 dir) {
    Vec3 to = focus + dir * want;
    PhysicsWorld::RayHit hit = world->sphere_cast(focus, to, clearance, own);
    float clear = hit.hit ? want * hit.fraction : want;
    if (world->raycast(body, to, own).hit) clear = std::min(clear, want * 0.999f);
    return clear;
  };
  // Its place blocked (a wall close behind the vehicle), it first rises over what is in
  // the way, up to a view from high above, and only then pulls in.
  Vec3 back = Vec3{out.x, 0, out.z};
  float across = back.length();
  back = across > 1e-4f ? back * (1 / across) : fwd * -1.0f;
  const float base = std::atan2(out.y, across);
  auto direction = [&](float lift) {
    float e = std::min(base + lift, kMaxElevation);
    return back * std::cos(e) + Vec3{0, 1, 0} * std::sin(e);
  };
  float target_lift = 0;
  for (int k = 0; k <= kLiftSteps; ++k) {
    target_lift = (kMaxElevation - base) * k / kLiftSteps;
    if (clear_along(direction(target_lift)) >= want - 1e-3f) break;
  }
  target_lift = std::max(0.0f, target_lift);
  // Up at once, down gently, as for the distance.
  if (!same || target_lift >= lift_)
    lift_ = target_lift;
  else
    lift_ += (target_lift - lift_) * (1 - std::exp(-ease_out * dt));
  Vec3 dir = direction(lift_);
  float clear = clear_along(dir);
  if (!same || reach_ < 0 || clear <= reach_)
    reach_ = clear;
  else
    reach_ += (clear - reach_) * (1 - std::exp(-ease_out * dt));
  if (reach_ >= want - 1e-3f) reach_ = -1;
  Vec3 pos = focus + dir * (reach_ < 0 ? want : reach_);
  game_object().set_world_position(pos);
  game_object().set_world_rotation(look_rotation(focus - pos));
}

}  // namespace kb
