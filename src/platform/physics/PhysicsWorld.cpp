/*
 * Keeps a Bullet world in step with a scene's rigid bodies and colliders. Registration and edits
 * mark bodies and colliders dirty; sync then finds the body for each dirty collider and rebuilds
 * or deletes the dirty bodies, so several changes cost one rebuild. A fixed step syncs, carries
 * moves made by code into Bullet, simulates, writes poses and velocities back to the objects and
 * reports new contacts. bodies_ owns the bodies, while components, dirty lists and step lists hold
 * raw pointers to them, which must be dropped when a body is deleted.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RaycastVehicleParts.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SolidRay.h"

namespace kb {

namespace {

// A pair touches from this distance down; it stays in contact up to the hold distance.
// The slack covers a contact the solver keeps at about zero (a car pressed on a wall,
// or stopped by a continuous-collision contact before it could sink in).
constexpr float kTouchDistance = 0.005f;
constexpr float kHoldDistance = 0.02f;

// Bodies added at once from which the broadphase is warmed up again.
constexpr size_t kWarmUpBodies = 64;

// Contact manifolds and collision algorithms kept ready per world. Bullet's default of
// 4,096 each is 4.4 MB a world, most of it never used: a level has a few dozen pairs in
// touch at once, and past the pool Bullet allocates as it goes.
constexpr int kContactPool = 256;

constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;

// The nearest registered rigid body on the object or above it.
Rigidbody* carrier_of(GameObject* o, const PhysicsWorld* world) {
  for (; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->world() == world) return rb;
  return nullptr;
}

Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

// The dispatcher points to the configuration and the world to all four parts above it. Bullet
// frees none of them, so this struct owns them and the order of its members matters.
struct PhysicsWorld::Bullet {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;  // declared last: it goes first
};

PhysicsWorld::PhysicsWorld(Scene* scene) : bt_(std::make_unique<Bullet>()), scene_(scene) {
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
  bt_->config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  bt_->dispatcher = std::make_unique<btCollisionDispatcher>(bt_->config.get());
  bt_->broadphase = std::make_unique<btDbvtBroadphase>();
  bt_->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  bt_->world = std::make_unique<btDiscreteDynamicsWorld>(
      bt_->dispatcher.get(), bt_->broadphase.get(), bt_->solver.get(), bt_->config.get());
  bt_->world->setGravity(btVector3(0, -9.81f, 0));
  // Static bodies keep their bounds until they are moved (teleport updates them).
  bt_->world->setForceUpdateAllAabbs(false);
  // Nothing is registered yet, so edits made before now need no poll.
  seen_epoch_ = physics_edit_epoch();
}

// Components are detached first, since they may outlive the world and would otherwise call back
// into it. Bullet holds raw pointers to the bodies and vehicle actions, so both leave its world
// before bodies_ frees them, and bt_ goes last.
PhysicsWorld::~PhysicsWorld() {
  detach_all();
  for (Handle h : watched_)
    if (GameObject* o = Ref<GameObject>(h).get()) o->remove_move_watcher();
  for (auto& b : bodies_) {
    if (b->vehicle) bt_->world->removeAction(&b->vehicle->parts_->vehicle);
    if (b->in_world) bt_->world->removeRigidBody(b->bt.get());
  }
  bodies_.clear();
  bt_.reset();
}

// Null for an object that is in no scene; Collider::on_enable then leaves the collider
// unregistered.
PhysicsWorld* PhysicsWorld::of(const GameObject& object) {
  Scene* s = object.scene();
  return s ? s->extension<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::before_unload() {
  // The objects go next; nothing needs to be unpicked one by one.
  detach_all();
}

// Cuts the links between components and bodies in both directions. Colliders that are disabled or
// destroyed later find world_ null and leave this world alone. The emptied bodies are not freed
// here but queued, and a later sync would delete them.
void PhysicsWorld::detach_all() {
  for (Rigidbody* rb : rigidbodies_) {
    rb->world_ = nullptr;
    rb->body_ = nullptr;
  }
  for (Collider* c : colliders_) {
    c->world_ = nullptr;
    c->body_ = nullptr;
    c->dirty_ = false;
  }
  rigidbodies_.clear();
  colliders_.clear();
  dirty_colliders_.clear();
  for (auto& b : bodies_) {
    b->rigidbody = nullptr;
    b->colliders.clear();
    if (!b->dirty) {
      b->dirty = true;
      dirty_bodies_.push_back(b.get());
    }
  }
}

// ---- registration ----

void PhysicsWorld::add(Rigidbody* rb) {
  if (rb->world_) return;
  rb->world_ = this;
  // slot_ is the index in rigidbodies_, which lets remove fill the gap with the last entry instead
  // of searching.
  rb->slot_ = rigidbodies_.size();
  rigidbodies_.push_back(rb);
  // The object may already have a static body for its own colliders. It is found by owner and
  // becomes the rigid one at the next rebuild.
  PhysicsBody* body = solid_body_for(rb->game_object());
  body->rigidbody = rb;
  rb->body_ = body;
  mark_dirty(body);
  // Colliders below now belong to this body; carried triggers start to follow it.
  for_each_in_subtree(rb->game_object(), [&](GameObject& o) {
    for (auto& c : o.components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->world_ == this) mark_dirty(col);
  });
}

// The body is queued rather than deleted. At the next sync its solid colliders first move to a
// rigid body higher up or to a body of their own object; then this one is deleted if nothing is
// left on it, or rebuilt as static.
void PhysicsWorld::remove(Rigidbody* rb) {
  if (rb->world_ != this) return;
  size_t slot = rb->slot_;
  // This also works when rb is the last entry: it is copied onto itself and then popped.
  rigidbodies_[slot] = rigidbodies_.back();
  rigidbodies_[slot]->slot_ = slot;
  rigidbodies_.pop_back();
  rb->world_ = nullptr;
  if (PhysicsBody* b = rb->body_) {
    b->rigidbody = nullptr;
    mark_dirty(b);
  }
  rb->body_ = nullptr;
  for_each_in_subtree(rb->game_object(), [&](GameObject& o) {
    for (auto& c : o.components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->world_ == this) mark_dirty(col);
  });
}

void PhysicsWorld::add(Collider* c) {
  if (c->world_) return;
  c->world_ = this;
  c->slot_ = colliders_.size();
  colliders_.push_back(c);
  mark_dirty(c);
}

void PhysicsWorld::remove(Collider* c) {
  if (c->world_ != this) return;
  size_t slot = c->slot_;
  colliders_[slot] = colliders_.back();
  colliders_[slot]->slot_ = slot;
  colliders_.pop_back();
  if (c->dirty_) {
    // Taken off the queue at once, or the next sync would call rehome on a collider that has left
    // and may be freed.
    dirty_colliders_.erase(std::find(dirty_colliders_.begin(), dirty_colliders_.end(), c));
    c->dirty_ = false;
  }
  if (PhysicsBody* b = c->body_) {
    b->colliders.erase(std::find(b->colliders.begin(), b->colliders.end(), c));
    mark_dirty(b);
  }
  c->body_ = nullptr;
  c->world_ = nullptr;
}

void PhysicsWorld::mark_dirty(PhysicsBody* b) {
  // A body queued twice could be deleted by the first entry in sync and then touched again through
  // the second.
  if (b->dirty) return;
  b->dirty = true;
  dirty_bodies_.push_back(b);
}

void PhysicsWorld::mark_dirty(Collider* c) {
  if (c->dirty_) return;
  c->dirty_ = true;
  dirty_colliders_.push_back(c);
}

PhysicsBody* PhysicsWorld::new_body() {
  auto b = std::make_unique<PhysicsBody>();
  // Ids count up and are not handed back on deletion, unlike slots, so a contact remembered for a
  // deleted body is not mistaken for one with the body that took its slot.
  b->id = next_id_++;
  b->slot = bodies_.size();
  PhysicsBody* raw = b.get();
  bodies_.push_back(std::move(b));
  moving_dirty_ = true;
  return raw;
}

// An object has at most one solid body, found here by its handle. Trigger bodies are not in this
// map, as one object can have several.
PhysicsBody* PhysicsWorld::solid_body_for(GameObject& owner) {
  uint64_t key = handle_key(owner.handle());
  if (auto it = solid_by_owner_.find(key); it != solid_by_owner_.end()) return it->second;
  PhysicsBody* b = new_body();
  b->owner = &owner;
  b->owner_handle = owner.handle();
  solid_by_owner_.emplace(key, b);
  return b;
}

// Picks the body a collider belongs to. A trigger has a body to itself; a solid collider joins the
// nearest rigid body on or above its object, or else the static body of its own object. Switching
// is_trigger therefore moves the collider, and the body it leaves is queued so that sync can
// delete it if empty. The home is queued even when it stays the same, because the collider's shape
// may have changed.
void PhysicsWorld::rehome(Collider* c) {
  PhysicsBody* home;
  if (c->is_trigger) {
    if (c->body_ && c->body_->trigger) {
      home = c->body_;
    } else {
      home = new_body();
      home->trigger = true;
      home->owner = &c->game_object();
      home->owner_handle = c->game_object().handle();
    }
  } else {
    Rigidbody* rb = carrier_of(&c->game_object(), this);
    home = solid_body_for(rb ? rb->game_object() : c->game_object());
  }
  if (c->body_ != home) {
    if (PhysicsBody* old = c->body_) {
      old->colliders.erase(std::find(old->colliders.begin(), old->colliders.end(), c));
      mark_dirty(old);
    }
    home->colliders.push_back(c);
    c->body_ = home;
  }
  mark_dirty(home);
}

// ---- building ----

void PhysicsWorld::poll_edits() {
  uint64_t epoch = physics_edit_epoch();
  // While the epoch is the one last seen, the scans below are skipped, so a step without edits
  // costs one comparison.
  if (epoch == seen_epoch_) return;
  seen_epoch_ = epoch;
  for (Rigidbody* rb : rigidbodies_) {
    if (rb->mass != rb->built_mass_ || rb->is_kinematic != rb->built_kinematic_ ||
        rb->freeze_rotation != rb->built_freeze_ || rb->use_ccd != rb->built_ccd_ ||
        rb->drag != rb->built_drag_ || rb->angular_drag != rb->built_angular_drag_ ||
        !(rb->center_of_mass.get() == rb->built_com_))
      if (rb->body_) mark_dirty(rb->body_);
    // Compared with the last velocity seen here or read back from Bullet, so a difference means
    // code has set a new one. On a dynamic body with no rebuild pending it goes straight into
    // Bullet, and the body is woken because a sleeping one would not move.
    if (!(rb->velocity.get() == rb->written_velocity_)) {
      PhysicsBody* b = rb->body_;
      if (b && b->bt && b->kind == PhysicsBody::Kind::Dynamic && !b->dirty) {
        b->bt->setLinearVelocity(to_bt(rb->velocity));
        b->bt->activate(true);
      }
      rb->written_velocity_ = rb->velocity;
    }
  }
  for (Collider* c : colliders_)
    if (!(c->shape_params() == c->built_params_) || !(c->center.get() == c->built_center_) ||
        c->is_trigger != c->built_trigger_)
      mark_dirty(c);
}

void PhysicsWorld::sync() {
  poll_edits();
  // Colliders come before bodies: rehome can create bodies and queues both the body a collider
  // leaves and the one it joins, so the body list is complete only after this loop.
  while (!dirty_colliders_.empty()) {
    auto list = std::move(dirty_colliders_);
    dirty_colliders_.clear();
    for (Collider* c : list) {
      c->dirty_ = false;
      rehome(c);
    }
  }
  if (dirty_bodies_.empty()) return;
  auto list = std::move(dirty_bodies_);
  dirty_bodies_.clear();
  size_t added = 0;
  for (PhysicsBody* b : list) {
    b->dirty = false;
    // A trigger body lives as long as it has its collider. A solid body also lives on with a rigid
    // body and no colliders.
    bool empty = b->trigger ? b->colliders.empty() : (!b->rigidbody && b->colliders.empty());
    if (empty) {
      delete_body(b);
    } else {
      if (!b->in_world) ++added;
      rebuild(b);
    }
  }
  // Deleted bodies are still listed in moving_ and watches_ until this runs, so it must come
  // before anything walks those lists.
  refresh_moving();
  // The broadphase settles many new bodies over its next two passes (the second moves
  // them to its set of fixed bodies, milliseconds for thousands). Take both now, while
  // loading, rather than in the first steps of play. Collision detection alone moves
  // nothing.
  if (added >= kWarmUpBodies || (added > 0 && !warmed_up_)) {
    // The first sync that adds a body warms up however few there are; later ones do so from 64 new
    // bodies.
    warmed_up_ = true;
    bt_->world->performDiscreteCollisionDetection();
    bt_->world->performDiscreteCollisionDetection();
  }
}

// Applies pending edits ahead of the next step. This syncs the whole world, not just the body of
// rb.
void PhysicsWorld::apply_now(Rigidbody* rb) {
  if (rb->world_ == this) sync();
}

void PhysicsWorld::remove_from_world(PhysicsBody* b) {
  if (!b->in_world) return;
  bt_->world->removeRigidBody(b->bt.get());
  b->in_world = false;
  // Bodies asleep on top of the removed one would stay hanging in the air, so the next step wakes
  // the dynamic bodies.
  wake_ = true;
}

// Clears what points at b before freeing it: Bullet's actions and world, the owner map and the
// components. The vehicle action goes first because it works on the Bullet body. moving_ and
// watches_ still hold b, hence moving_dirty_.
void PhysicsWorld::delete_body(PhysicsBody* b) {
  if (b->vehicle) bt_->world->removeAction(&b->vehicle->parts_->vehicle);
  remove_from_world(b);
  if (!b->trigger) solid_by_owner_.erase(handle_key(b->owner_handle));
  if (b->rigidbody && b->rigidbody->body_ == b) b->rigidbody->body_ = nullptr;
  for (Collider* c : b->colliders)
    if (c->body_ == b) c->body_ = nullptr;
  size_t slot = b->slot;
  // The last body takes over the slot: deleting slot 1 of 4 moves the body in slot 3 to slot 1. If
  // b is last, it swaps with itself.
  bodies_[slot].swap(bodies_.back());
  bodies_[slot]->slot = slot;
  bodies_.pop_back();  // frees b
  moving_dirty_ = true;
}

// A rebuild in flight: the owner's pose, the new shapes, and what the old body carried.
struct PhysicsWorld::Build {
  PhysicsBody::Kind old_kind;
  bool had_body;
  Quat owner_rot;
  Vec3 owner_pos;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<btTransform> placements;
  std::unique_ptr<btCompoundShape> shape;
  // Not owned: points to the compound above or to the single entry of children.
  btCollisionShape* used = nullptr;
  btVector3 lin{0, 0, 0}, ang{0, 0, 0};
};

// The order matters. The old kind is read before choose_kind overwrites it, since it decides
// whether velocities are kept. choose_kind sets com, which build_shape subtracts from the collider
// positions, and set_motion takes the inertia from the new shape. The body joins the world after
// that, because Bullet files it by its flags when it is added.
void PhysicsWorld::rebuild(PhysicsBody* b) {
  Build build;
  build.old_kind = b->kind;
  build.had_body = b->bt != nullptr;
  build.owner_rot = b->owner->world_rotation();
  build.owner_pos = b->owner->world_position();
  choose_kind(b);
  build_shape(b, build);
  replace_body(b, build);
  set_motion(b, build);
  add_to_world(b);
  note_built(b);
  moving_dirty_ = true;
}

void PhysicsWorld::choose_kind(PhysicsBody* b) {
  Rigidbody* rb = b->trigger ? nullptr : b->rigidbody;
  b->follows = false;
  b->carrier_id = 0;
  if (b->trigger) {
    Rigidbody* carrier = carrier_of(b->owner, this);
    // A trigger below a rigid body becomes kinematic, and follow_moves carries it along at each
    // step. carrier_id lets report_contacts drop its contacts with the body it rides on.
    b->follows = carrier != nullptr;
    b->carrier_id = carrier && carrier->body_ ? carrier->body_->id : 0;
    b->kind = b->follows ? PhysicsBody::Kind::Kinematic : PhysicsBody::Kind::Static;
  } else if (rb) {
    b->kind = rb->is_kinematic ? PhysicsBody::Kind::Kinematic : PhysicsBody::Kind::Dynamic;
  } else {
    b->kind = PhysicsBody::Kind::Static;
  }
  // Static bodies and triggers keep their origin at the owner's; a rigid body can shift it.
  b->com = rb ? rb->center_of_mass.get() : Vec3{};
}

// The colliders in the body's frame (the owner's, moved to the centre of mass).
void PhysicsWorld::build_shape(PhysicsBody* b, Build& build) {
  GameObject& owner = *b->owner;
  Quat inv_rot = build.owner_rot.conjugate();
  auto& children = build.children;
  auto& placements = build.placements;
  for (Collider* c : b->colliders) {
    GameObject& co = c->game_object();
    // The sign of a mirrored scale is dropped: (-1, 2, 1) becomes (1, 2, 1).
    Vec3 cscale = abs3(co.world_scale());
    Vec3 center = c->center.get().mul(cscale);
    Vec3 pos;
    Quat rot;
    if (&co == &owner) {
      pos = center;
    } else {
      // The owner's rotation is undone for both rotation and offset, which puts the collider in
      // the owner's frame. Owner scale is already part of the world positions and of cscale.
      rot = (inv_rot * co.world_rotation()).normalized();
      pos = inv_rot.rotate(co.world_position() - build.owner_pos) + rot.rotate(center);
    }
    // Bullet places a body's origin at its centre of mass. For an unrotated owner at (10, 0, 0),
    // an unscaled, unrotated child at (12, 0, 0) with center (0, 1, 0) is at (2, 1, 0); a com of
    // (0, 0.5, 0) makes that (2, 0.5, 0).
    pos -= b->com;
    children.push_back(c->make_shape(cscale));
    placements.push_back(to_bt(pos, rot));
    // Records what the shape is made from, so that poll_edits queues this collider again only
    // after a further change.
    c->built_params_ = c->shape_params();
    c->built_center_ = c->center;
    c->built_trigger_ = c->is_trigger;
  }
  // One collider at the body's origin needs no compound around it.
  bool plain = children.size() == 1 && placements[0].getOrigin().isZero() &&
               placements[0].getRotation() == btQuaternion::getIdentity();
  // Bullet still needs a shape to work out an inertia. add_to_world gives such a body an empty
  // group and mask, so the sphere meets nothing.
  if (children.empty()) {
    // A rigid body without colliders still falls; it touches nothing.
    children.push_back(std::make_unique<btSphereShape>(0.05f));
    plain = true;
  }
  if (!plain) {
    // false leaves out Bullet's bounding tree over the children. The compound does not own them;
    // they live on in child_shapes.
    build.shape = std::make_unique<btCompoundShape>(false, static_cast<int>(children.size()));
    for (size_t i = 0; i < children.size(); ++i)
      build.shape->addChildShape(placements[i], children[i].get());
  }
  build.used = plain ? children.front().get() : build.shape.get();
}

// The Bullet body taken out of the world and given the new shape (made on first build), its
// velocities kept while it stays dynamic, its flags and pose set.
void PhysicsWorld::replace_body(PhysicsBody* b, Build& build) {
  if (build.had_body && build.old_kind == PhysicsBody::Kind::Dynamic) {
    // A body that was static or kinematic, or is new, keeps the zero velocities of Build and
    // starts from rest.
    build.lin = b->bt->getLinearVelocity();
    build.ang = b->bt->getAngularVelocity();
  }
  remove_from_world(b);
  if (!b->bt) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, build.used);
    // Made with mass 0, which set_motion replaces, and without a motion state, so poses are copied
    // by hand in write_back and teleport.
    b->bt = std::make_unique<btRigidBody>(info);
    // report_contacts and sphere_cast get from a Bullet object back to its PhysicsBody through
    // this pointer.
    b->bt->setUserPointer(b);
  } else {
    b->bt->setCollisionShape(build.used);
  }
  b->shape = std::move(build.shape);  // frees the old shapes after the body let go of them
  b->child_shapes = std::move(build.children);

  btRigidBody& body = *b->bt;
  // The Bullet body is reused when the kind changes, so the flags of the old kind are cleared
  // before the new ones are set.
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (b->kind == PhysicsBody::Kind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (b->kind == PhysicsBody::Kind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);

  // The owner's pose moved to the centre of mass; write_back takes the same shift off again.
  btTransform t = to_bt(build.owner_pos + build.owner_rot.rotate(b->com), build.owner_rot);
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
}

// Mass, damping, velocities, continuous collision and sleep for the body's kind.
void PhysicsWorld::set_motion(PhysicsBody* b, const Build& build) {
  btRigidBody& body = *b->bt;
  if (b->kind == PhysicsBody::Kind::Dynamic) {
    Rigidbody* rb = b->rigidbody;
    // Bullet treats mass 0 as immovable, so a dynamic body keeps at least 0.0001.
    float mass = std::max(rb->mass.get(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    build.used->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.setDamping(std::clamp(rb->drag.get(), 0.0f, 1.0f),
                    std::clamp(rb->angular_drag.get(), 0.0f, 1.0f));
    // A zero factor stops new torques but not a spin the body already has, so the angular velocity
    // is zeroed below as well.
    body.setAngularFactor(rb->freeze_rotation ? 0.0f : 1.0f);
    body.setLinearVelocity(build.lin);
    body.setAngularVelocity(rb->freeze_rotation ? btVector3(0, 0, 0) : build.ang);
    if (rb->use_ccd) {
      btVector3 mn, mx;
      build.used->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 half = (mx - mn) * 0.5f;
      // The thinnest direction decides. Bounds with half extents (1, 0.5, 2) give r = 0.5, so a
      // body moving more than 0.25 in a step is swept with a sphere of radius 0.25.
      float r = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
      body.setCcdMotionThreshold(r * 0.5f);
      body.setCcdSweptSphereRadius(r * 0.5f);
    } else {
      // A threshold of 0 turns the sweep off, which matters when use_ccd was on in an earlier
      // build.
      body.setCcdMotionThreshold(0);
    }
    // Forced, because Bullet's plain setter leaves a body in DISABLE_DEACTIVATION as it is, and
    // never_sleep_ could then not be undone.
    body.forceActivationState(rb->never_sleep_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
  } else {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setCcdMotionThreshold(0);
    // Bullet skips a pair when neither side is active. A kinematic body is kept awake so that it
    // can meet static triggers as well.
    body.forceActivationState(b->kind == PhysicsBody::Kind::Kinematic ? DISABLE_DEACTIVATION
                                                                      : ACTIVE_TAG);
  }
  // The world-space inertia depends on the rotation set in replace_body and on the mass set above.
  body.updateInertiaTensor();
  body.clearForces();
}

void PhysicsWorld::add_to_world(PhysicsBody* b) {
  // Two bodies are paired only if each one's mask accepts the other's group. Dynamic bodies meet
  // all three groups, static ones skip static ones, and kinematic ones skip kinematic ones.
  int group = kGroupStatic, mask = btBroadphaseProxy::AllFilter ^ kGroupStatic;
  if (b->kind == PhysicsBody::Kind::Dynamic) {
    group = kGroupDynamic;
    mask = btBroadphaseProxy::AllFilter;
  } else if (b->kind == PhysicsBody::Kind::Kinematic) {
    // Kinematic bodies still meet static triggers (a frozen car inside a volume).
    group = kGroupKinematic;
    mask = btBroadphaseProxy::AllFilter ^ kGroupKinematic;
  }
  // A rigid body without colliders stays in the world so that it falls, but no pair can form with
  // it.
  if (b->colliders.empty()) group = mask = 0;
  bt_->world->addRigidBody(b->bt.get(), group, mask);
  b->in_world = true;
}

// What the body was built from, so the next edit of it is noticed; a body that lost its
// rigid body loses its vehicle.
void PhysicsWorld::note_built(PhysicsBody* b) {
  Rigidbody* rb = b->trigger ? nullptr : b->rigidbody;
  // The current pose is already in the Bullet body; with an older version noted here, follow_moves
  // could take it for a new move.
  b->pose_version = b->owner->pose_version();
  b->scale = b->owner->world_scale();
  if (rb) {
    rb->built_mass_ = rb->mass;
    rb->built_kinematic_ = rb->is_kinematic;
    rb->built_freeze_ = rb->freeze_rotation;
    rb->built_ccd_ = rb->use_ccd;
    rb->built_drag_ = rb->drag;
    rb->built_angular_drag_ = rb->angular_drag;
    rb->built_com_ = rb->center_of_mass;
    Vec3 v = from_bt(b->bt->getLinearVelocity());
    rb->velocity.set_quietly(v);
    // Both now hold Bullet's velocity, so poll_edits finds no difference to push until code sets
    // another.
    rb->written_velocity_ = v;
  }
  if (!rb && b->vehicle) {
    // Bullet keeps a raw pointer to the action, so it is taken out before the vehicle is freed.
    bt_->world->removeAction(&b->vehicle->parts_->vehicle);
    b->vehicle.reset();
  }
}

// Rebuilds the lists a step walks. moving_ holds the dynamic bodies and the carried triggers;
// watches_ holds the bodies to check for moves by code. A dynamic body is in both, since code can
// move its object too. watch_index_ stores positions in watches_, so the two must be rebuilt
// together.
void PhysicsWorld::refresh_moving() {
  if (!moving_dirty_) return;
  moving_dirty_ = false;
  moving_.clear();
  watches_.clear();
  watch_index_.clear();
  // Takes off the watchers added last time, so that each add below is matched by one remove.
  for (Handle h : watched_)
    if (GameObject* o = Ref<GameObject>(h).get()) o->remove_move_watcher();
  watched_.clear();
  for (auto& b : bodies_) {
    if (!b->in_world) continue;
    if (b->kind == PhysicsBody::Kind::Dynamic || b->follows) moving_.push_back(b.get());
    if (!b->follows) {
      auto& index = watch_index_[b->owner];
      // An object with several bodies, such as two triggers, gets one watcher but an index entry
      // for each body.
      if (index.empty()) {
        b->owner->add_move_watcher();
        watched_.push_back(b->owner->handle());
      }
      index.push_back(watches_.size());
      watches_.push_back({b->owner, b->pose_version, b.get()});
    }
  }
}

// ---- stepping ----

void PhysicsWorld::teleport(PhysicsBody* b) {
  GameObject& o = *b->owner;
  Quat q = o.world_rotation();
  btTransform t = to_bt(o.world_position() + q.rotate(b->com), q);
  btRigidBody& body = *b->bt;
  body.setWorldTransform(t);
  // Bullet derives a kinematic body's velocity from the change between these two transforms.
  // Setting both makes the jump count as no motion.
  body.setInterpolationWorldTransform(t);
  if (b->kind == PhysicsBody::Kind::Dynamic) {
    body.activate(true);
  } else {
    // Without this the broadphase would go on using the bounds at the old place.
    if (b->kind == PhysicsBody::Kind::Static) bt_->world->updateSingleAabb(&body);
    // Bodies may be asleep on what has just moved. Carried triggers are moved at each step and
    // hold nothing up, so they wake no one.
    if (!b->follows) wake_ = true;
  }
}

void PhysicsWorld::follow_moves() {
  // Moved without a version check, since the simulation keeps changing the pose of their carrier.
  for (PhysicsBody* b : moving_)
    if (b->follows) teleport(b);
  bool rebuilt = false;
  auto check = [&](Watch& w) {
    uint32_t v = w.owner->pose_version();
    if (v == w.version) return;
    w.version = v;
    PhysicsBody* b = w.body;
    b->pose_version = v;
    // Scale is built into the shapes, so a new scale needs a rebuild, while a move or turn needs
    // just the new pose.
    if (!(b->owner->world_scale() == b->scale)) {
      rebuild(b);
      rebuilt = true;
      return;
    }
    teleport(b);
  };
  if (scene_) {
    // Only objects moved by code since the last step can need a teleport.
    scene_->take_moved(moved_);
    for (const Ref<GameObject>& moved : moved_) {
      GameObject* o = moved.get();
      if (!o) continue;
      auto it = watch_index_.find(o);
      if (it == watch_index_.end()) continue;
      for (size_t i : it->second) check(watches_[i]);
    }
  } else {
    for (Watch& w : watches_) check(w);
  }
  // Left until the walk is over, because it clears watches_ and watch_index_, which the loops
  // above are reading.
  if (rebuilt) refresh_moving();
}

void PhysicsWorld::write_back() {
  for (PhysicsBody* b : moving_) {
    // Sleeping bodies have not moved. Carried triggers take their pose from their object, not the
    // other way round.
    if (b->kind != PhysicsBody::Kind::Dynamic || !b->bt->isActive()) continue;
    const btTransform& t = b->bt->getWorldTransform();
    Quat q = from_bt(t.getRotation());
    // Undoes the shift to the centre of mass: an unrotated body at (0, 1, 0) with com (0, 0.5, 0)
    // puts its object at (0, 0.5, 0).
    Vec3 p = from_bt(t.getOrigin()) - q.rotate(b->com);
    b->owner->set_world_pose_from_physics(p, q);
    b->pose_version = b->owner->pose_version();
    if (Rigidbody* rb = b->rigidbody) {
      Vec3 v = from_bt(b->bt->getLinearVelocity());
      rb->velocity.set_quietly(v);
      rb->written_velocity_ = v;
    }
  }
}

void PhysicsWorld::fixed_step(float dt) {
  // Comes before the check for an empty world, so that bodies registered since the last step are
  // counted.
  sync();
  ++steps_;
  // A world with nothing in it (the kept objects' scene, most of the time) has nothing to
  // step: Bullet's own pass over an empty world costs as much as a small scene's rest.
  if (bt_->world->getNumCollisionObjects() == 0 && bt_->world->getNumConstraints() == 0) return;
  follow_moves();
  // Tested after sync and follow_moves, as both can set it; a removal or a moved support then
  // wakes its sleepers within this same step.
  if (wake_) {
    wake_ = false;
    for (PhysicsBody* b : moving_)
      if (b->kind == PhysicsBody::Kind::Dynamic) b->bt->activate(true);
  }
  // One internal step of exactly dt: the engine already keeps the fixed cadence.
  bt_->world->stepSimulation(dt, 0);
  write_back();
  // Handlers run in here, after write_back, so they find the objects at the poses of this step.
  report_contacts();
}

// Gathers the pairs of bodies that are close enough, lets contacts_ pick those that begin now,
// filters them and calls the components on both sides. Pairs go by body, not by collider, so a
// second collider of the same body reaching the same wall begins nothing new.
void PhysicsWorld::report_contacts() {
  found_.clear();
  keys_.clear();
  touching_.clear();
  int n = bt_->dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = bt_->dispatcher->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    auto* a = static_cast<PhysicsBody*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<PhysicsBody*>(m->getBody1()->getUserPointer());
    if (!a || !b || a == b) continue;
    // The closest point speaks for the whole manifold. Distances of 0.03 and 0.004 count as
    // touching, 0.03 and 0.01 as held, and 0.03 alone is dropped.
    float closest = m->getContactPoint(0).getDistance();
    for (int p = 1; p < points; ++p)
      closest = std::min(closest, m->getContactPoint(p).getDistance());
    if (closest > kHoldDistance) continue;
    found_.push_back({a, b});
    keys_.push_back(ContactTracker::key(a->id, b->id));
    touching_.push_back(closest <= kTouchDistance);
  }
  const std::vector<size_t>& begins = contacts_.update(keys_, touching_);
  if (begins.empty()) return;

  // All events are collected before the first handler runs, because a handler may destroy objects
  // or cause bodies to be deleted. From here on delivery uses Refs, not the body pointers in
  // found_.
  struct Event {
    Ref<GameObject> a, b;
    bool trigger;
  };
  std::vector<Event> events;
  auto moved_by_physics = [](const PhysicsBody* x) {
    return x->kind != PhysicsBody::Kind::Static || x->follows;
  };
  // The filters run after the update, so a pair dropped here still counts as in contact and is not
  // offered again while it lasts.
  for (size_t i : begins) {
    PhysicsBody* a = found_[i].a;
    PhysicsBody* b = found_[i].b;
    // A body does not meet the triggers it carries.
    if ((a->follows && a->carrier_id == b->id) || (b->follows && b->carrier_id == a->id) ||
        (a->follows && b->follows && a->carrier_id == b->carrier_id))
      continue;
    bool trigger = a->trigger || b->trigger;
    // A trigger needs a dynamic or kinematic body on one side. A solid hit needs a dynamic one, so
    // a kinematic body meeting a wall reports nothing.
    if (trigger) {
      if (!moved_by_physics(a) && !moved_by_physics(b)) continue;
    } else if (a->kind != PhysicsBody::Kind::Dynamic && b->kind != PhysicsBody::Kind::Dynamic) {
      continue;
    }
    events.push_back({Ref<GameObject>(a->owner), Ref<GameObject>(b->owner), trigger});
  }

  // Walks a copy of the component list, since a handler may add or remove components. The state is
  // tested again before each call, so a handler that deactivates self stops the rest.
  auto deliver = [](GameObject& self, GameObject& other, bool trigger) {
    std::vector<Ref<Component>> list;
    list.reserve(self.components().size());
    for (auto& c : self.components()) list.emplace_back(c.get());
    for (auto& r : list) {
      Component* c = r.get();
      if (!c || !c->enabled() || !self.active() || !other.alive()) continue;
      if (trigger)
        c->on_trigger_enter(other);
      else
        c->on_collision_enter(other);
    }
  };
  // Both objects are told, a before b. The Refs are looked up anew for b, because the handlers of
  // a may have destroyed either one.
  for (auto& e : events) {
    if (GameObject* a = e.a.get(); a && e.b.get() && a->active())
      deliver(*a, *e.b.get(), e.trigger);
    if (GameObject* b = e.b.get(); b && e.a.get() && b->active())
      deliver(*b, *e.a.get(), e.trigger);
  }
}

// ---- queries ----

const PhysicsBody* PhysicsWorld::body_of(const Rigidbody& rb) const {
  return rb.world_ == this ? rb.body_ : nullptr;
}

// Gives the value of the last build, so an edited centre of mass shows up after the next sync.
// Empty when rb has no body in this world.
std::optional<Vec3> PhysicsWorld::centre_of_mass(const Rigidbody& rb) const {
  const PhysicsBody* b = body_of(rb);
  if (!b) return std::nullopt;
  return b->com;
}

RaycastVehicle* PhysicsWorld::vehicle_of(const Rigidbody& rb) const {
  const PhysicsBody* b = body_of(rb);
  return b ? b->vehicle.get() : nullptr;
}

// Syncs first, because a rigid body just added has no Bullet body until it is built; null if there
// is still none. An existing vehicle is replaced, which ends the life of pointers returned
// earlier. The new pointer lasts until the vehicle is destroyed or replaced, or the body is
// deleted or loses its rigid body.
RaycastVehicle* PhysicsWorld::create_vehicle(Rigidbody& rb) {
  sync();
  PhysicsBody* b = rb.world_ == this ? rb.body_ : nullptr;
  if (!b || !b->bt) return nullptr;
  destroy_vehicle(rb);
  // Not make_unique: the constructor is the world's alone.
  b->vehicle.reset(
      new RaycastVehicle(std::make_unique<RaycastVehicle::Parts>(bt_->world.get(), b->bt.get())));
  // Bullet updates its actions inside the step, so from now on the vehicle runs with the world.
  bt_->world->addAction(&b->vehicle->parts_->vehicle);
  return b->vehicle.get();
}

void PhysicsWorld::destroy_vehicle(Rigidbody& rb) {
  PhysicsBody* b = rb.world_ == this ? rb.body_ : nullptr;
  if (!b || !b->vehicle) return;
  bt_->world->removeAction(&b->vehicle->parts_->vehicle);
  b->vehicle.reset();
}

PhysicsWorld::RayHit PhysicsWorld::raycast(Vec3 from, Vec3 to, const Rigidbody* ignore) const {
  return sphere_cast(from, to, 0, ignore);
}

// A negative radius counts as 0, the value raycast passes. ignore has an effect only while it is
// registered in this world. The object returned is the body's owner: for a solid collider below a
// rigid body, that is the rigid body's object and not the collider's own.
PhysicsWorld::RayHit PhysicsWorld::sphere_cast(Vec3 from, Vec3 to, float radius,
                                               const Rigidbody* ignore) const {
  RayHit hit;
  const btCollisionObject* skip = nullptr;
  if (ignore && ignore->world_ == this && ignore->body_) skip = ignore->body_->bt.get();
  SolidRayHit r = cast_solid_ray(*bt_->world, to_bt(from), to_bt(to), skip, std::max(0.0f, radius));
  if (!r.hit) return hit;
  hit.hit = true;
  hit.point = from_bt(r.point);
  hit.normal = from_bt(r.normal);
  hit.fraction = r.fraction;
  if (auto* b = static_cast<PhysicsBody*>(r.object->getUserPointer())) hit.object = b->owner;
  return hit;
}

}  // namespace kb
