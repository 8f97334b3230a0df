/*
 * Ties the component to its scene's PhysicsWorld, which builds the Bullet body behind it. Enabling
 * registers it, and disabling, destroying or deleting it withdraws it. Setters store the field
 * first and then have the world apply it, while readers go through built() and have a fallback for
 * when no body exists.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

// body_state casts Bullet's activation number straight to Activation, so the two sets of values
// must agree.
static_assert(static_cast<int>(Activation::Active) == ACTIVE_TAG);
static_assert(static_cast<int>(Activation::Sleeping) == ISLAND_SLEEPING);
static_assert(static_cast<int>(Activation::WantsSleep) == WANTS_DEACTIVATION);
static_assert(static_cast<int>(Activation::NeverSleeps) == DISABLE_DEACTIVATION);
static_assert(static_cast<int>(Activation::Disabled) == DISABLE_SIMULATION);

namespace {
btRigidBody* built(const PhysicsWorld* world, PhysicsBody* body) {
  return world && body ? body->bt.get() : nullptr;
}
}  // namespace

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

// The world holds plain pointers to its rigid bodies, so one must not outlive its component.
Rigidbody::~Rigidbody() {
  if (world_) world_->remove(this);
}

void Rigidbody::set_kinematic(bool on) {
  is_kinematic = on;
  if (world_) world_->apply_now(this);
}

// With no world the value just waits in the field.
void Rigidbody::set_velocity(Vec3 v) {
  velocity = v;
  if (world_) world_->apply_now(this);
}

void Rigidbody::set_never_sleep(bool on) {
  if (never_sleep_ == on) return;
  never_sleep_ = on;
  // Rebuild so the activation state follows.
  bump_physics_edit_epoch();
  // Mass is declared positive, so -1 can never equal it.
  built_mass_ = -1;
}

Vec3 Rigidbody::angular_velocity() const {
  btRigidBody* b = built(world_, body_);
  return b ? from_bt(b->getAngularVelocity()) : Vec3{};
}

// The position is Bullet's, at the centre of mass, which need not be the object's own origin.
std::optional<BodyState> Rigidbody::body_state() const {
  const btRigidBody* b = built(world_, body_);
  if (!b) return std::nullopt;
  const btTransform& t = b->getWorldTransform();
  BodyState s;
  s.position = from_bt(t.getOrigin());
  s.rotation = from_bt(t.getRotation());
  s.velocity = from_bt(b->getLinearVelocity());
  s.angular_velocity = from_bt(b->getAngularVelocity());
  s.activation = static_cast<Activation>(b->getActivationState());
  s.kinematic = b->isKinematicObject();
  return s;
}

// Pushes against the motion with the given strength whatever the speed: velocity (3, 0, 4) and
// force 10 give s = 5, a factor of -2 and a push of (-6, 0, -8), whose length is 10.
void Rigidbody::apply_drag_force(float force) {
  btRigidBody* b = built(world_, body_);
  if (!b || force <= 0) return;
  btVector3 vel = b->getLinearVelocity();
  btScalar s = vel.length();
  // Near rest there is no reliable direction, and dividing by s could blow up.
  if (s > 1e-3f) b->applyCentralForce(vel * (-force / s));
}

}  // namespace kb
