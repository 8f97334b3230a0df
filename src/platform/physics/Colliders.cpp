/*
 * Registers colliders with the physics world of their scene and makes the Bullet shape of a box or
 * sphere from its size and the world scale.
 */
#include "platform/physics/Colliders.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

void Collider::describe_common(Describer& d) {
  KB_FIELD(d, center);
  KB_FIELD(d, is_trigger);
}

void Collider::on_enable() {
  if (PhysicsWorld* w = PhysicsWorld::of(game_object())) w->add(this);
}

void Collider::on_disable() {
  if (world_) world_->remove(this);
}

void Collider::on_destroy() {
  if (world_) world_->remove(this);
}

// The world keeps raw pointers to its colliders, so one destroyed while registered must leave
// here.
Collider::~Collider() {
  if (world_) world_->remove(this);
}

void BoxCollider::describe(Describer& d) {
  KB_FIELD(d, size);
  describe_common(d);
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(Vec3 scale) const {
  Vec3 s = size.get().mul(scale);
  // Bullet takes half extents: a side of 2 gives 1, and a side of 0 gives 0.005.
  auto half = [](float v) { return std::max(0.005f, std::fabs(v) * 0.5f); };
  return std::make_unique<btBoxShape>(btVector3(half(s.x), half(s.y), half(s.z)));
}

void SphereCollider::describe(Describer& d) {
  KB_FIELD(d, radius);
  describe_common(d);
}

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(Vec3 scale) const {
  // The largest axis wins: radius 0.5 at scale (1, 2, 1) gives 1.
  float k = std::max({scale.x, scale.y, scale.z});
  return std::make_unique<btSphereShape>(std::max(0.005f, std::fabs(radius.get()) * k));
}

}  // namespace kb
