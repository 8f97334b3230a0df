#include "platform/physics/Rigidbody.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

void Rigidbody::describe(Describer& d) {
  // A body needs a mass to be pushed by; past a thousand tonnes the solver loses the car.
  KB_FIELD(d, mass, FieldRange::positive(1e6));
  KB_FIELD(d, is_kinematic);
  KB_FIELD(d, freeze_rotation);
  KB_FIELD(d, use_ccd);
  KB_FIELD(d, drag);
  KB_FIELD(d, angular_drag);
  KB_FIELD(d, center_of_mass);
  KB_FIELD(d, velocity);
  d.method("set_kinematic", &Rigidbody::set_kinematic);
}

void Rigidbody::on_enable() {
  if (PhysicsWorld* w = PhysicsWorld::of(game_object())) w->add(this);
}

void Rigidbody::on_disable() {
  if (world_) world_->remove(this);
}

void Rigidbody::on_destroy() {
  if (world_) world_->remove(this);
}

Rigidbody::~Rigidbody() {
  if (world_) world_->remove(this);
}

void Rigidbody::set_kinematic(bool on) {
  is_kinematic = on;
  if (world_) world_->apply_now(this);
}

void Rigidbody::set_velocity(Vec3 v) {
  velocity = v;
  if (world_) world_->apply_now(this);
}

void Rigidbody::set_never_sleep(bool on) {
  if (never_sleep_ == on) return;
  never_sleep_ = on;
  // Rebuild so the activation state follows.
  bump_physics_edit_epoch();
  built_mass_ = -1;
}

Vec3 Rigidbody::angular_velocity() const {
  btRigidBody* b = bullet_body();
  return b ? from_bt(b->getAngularVelocity()) : Vec3{};
}

btRigidBody* Rigidbody::bullet_body() const { return world_ && body_ ? body_->bt.get() : nullptr; }

}  // namespace kb
