#pragma once
// kb_physics: rigid bodies, colliders and contacts, so the engine's objects collide. It
// uses the engine and Bullet; the vehicle kit builds on it, and the game reaches it through
// the vehicle kit. Bullet stays inside: the public headers name none of its types (the
// raycast vehicle and a body's state have their own), so nothing above needs its headers.
//
// One Bullet world per scene. Components register while enabled; the world builds and
// rebuilds bodies lazily before each step (and whenever asked), follows moves made by
// code, steps once per fixed step, writes poses back and reports contact begins and
// trigger entries to the components of both objects.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/physics/ContactTracker.h"

namespace kb {

class Rigidbody;
class RaycastVehicle;
class Collider;
class GameObject;
struct PhysicsBody;

class PhysicsWorld : public SceneExtension {
 public:
  explicit PhysicsWorld(Scene* scene = nullptr);
  ~PhysicsWorld() override;

  // The world of an object's scene, or null.
  static PhysicsWorld* of(const GameObject& object);

  void fixed_step(float dt) override;
  void before_unload() override;

  // Applies pending registrations and edits now (also done before every step).
  void sync();
  uint64_t step_count() const { return steps_; }
  size_t body_count() const { return bodies_.size(); }
  // The centre-of-mass offset of a rigid body's built body (in its object's rotated frame),
  // or none while it has no body.
  std::optional<Vec3> centre_of_mass(const Rigidbody& rb) const;

  // A raycast vehicle on a rigid body's chassis, owned by the world and dropped with the
  // body. Returns null when the rigid body has no built body.
  RaycastVehicle* vehicle_of(const Rigidbody& rb) const;
  RaycastVehicle* create_vehicle(Rigidbody& rb);
  void destroy_vehicle(Rigidbody& rb);

  // Closest solid hit along a segment, ignoring triggers and the given body.
  struct RayHit {
    bool hit = false;
    Vec3 point, normal;
    float fraction = 1;
    GameObject* object = nullptr;
  };
  RayHit raycast(Vec3 from, Vec3 to, const Rigidbody* ignore = nullptr) const;
  // The same for a ball of this radius swept along the segment: `point` is where its
  // centre stops, at least the radius off anything solid.
  RayHit sphere_cast(Vec3 from, Vec3 to, float radius, const Rigidbody* ignore = nullptr) const;

  // Registration by the components.
  void add(Rigidbody* rb);
  void remove(Rigidbody* rb);
  void add(Collider* c);
  void remove(Collider* c);
  // Applies a rigid body's edited fields now (kinematic switch, velocity).
  void apply_now(Rigidbody* rb);

 private:
  void poll_edits();
  void mark_dirty(PhysicsBody* b);
  void mark_dirty(Collider* c);
  void rehome(Collider* c);
  PhysicsBody* solid_body_for(GameObject& owner);
  PhysicsBody* new_body();
  // A body made again from its components, in its steps.
  struct Build;
  void rebuild(PhysicsBody* b);
  void choose_kind(PhysicsBody* b);
  void build_shape(PhysicsBody* b, Build& build);
  void replace_body(PhysicsBody* b, Build& build);
  void set_motion(PhysicsBody* b, const Build& build);
  void add_to_world(PhysicsBody* b);
  void note_built(PhysicsBody* b);
  void delete_body(PhysicsBody* b);
  void remove_from_world(PhysicsBody* b);
  void follow_moves();
  void write_back();
  void report_contacts();
  void detach_all();
  void teleport(PhysicsBody* b);
  void refresh_moving();

  const PhysicsBody* body_of(const Rigidbody& rb) const;

  struct Bullet;  // the Bullet world and what it is built from
  std::unique_ptr<Bullet> bt_;

  std::vector<Rigidbody*> rigidbodies_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> dirty_colliders_;
  std::vector<PhysicsBody*> dirty_bodies_;
  std::vector<std::unique_ptr<PhysicsBody>> bodies_;
  std::vector<PhysicsBody*> moving_;  // dynamic bodies and carried triggers
  // Every other body's owner and the pose version it was built or moved at, packed so
  // the check for moves by code touches one cache line per object.
  struct Watch {
    GameObject* owner;
    uint32_t version;
    PhysicsBody* body;
  };
  std::vector<Watch> watches_;
  Scene* scene_ = nullptr;
  // Watches by object, for the scene's list of objects moved by code, and the objects
  // told they are watched (by handle: one may be gone by the next refresh).
  std::unordered_map<const GameObject*, std::vector<size_t>> watch_index_;
  std::vector<Handle> watched_;
  std::vector<Ref<GameObject>> moved_;  // the scene's moved objects, buffer kept
  bool moving_dirty_ = false;
  // Scratch lists of the contact pass, kept to avoid allocating every step.
  struct Candidate {
    PhysicsBody* a;
    PhysicsBody* b;
  };
  std::vector<Candidate> found_;
  std::vector<uint64_t> keys_;
  std::vector<bool> touching_;
  std::unordered_map<uint64_t, PhysicsBody*> solid_by_owner_;
  uint32_t next_id_ = 1;
  uint64_t seen_epoch_ = 0;
  uint64_t steps_ = 0;
  bool warmed_up_ = false;
  // A body left, was rebuilt or a fixed one moved: sleeping bodies may have lost or
  // gained support, so all of them wake at the next step.
  bool wake_ = false;
  ContactTracker contacts_;
};

}  // namespace kb
