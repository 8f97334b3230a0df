#pragma once
// The physics library's own view of a body in the world, with the Bullet objects it holds.
// Only the library's sources include it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/RaycastVehicle.h"

namespace kb {

class Rigidbody;
class Collider;
class GameObject;

// A body in the world: a rigid body with its solid colliders, a static object's
// colliders, or one trigger volume.
struct PhysicsBody {
  enum class Kind { Static, Dynamic, Kinematic };
  uint32_t id = 0;  // fresh for every body made; names contact pairs
  size_t slot = 0;  // index in the world's body list
  Handle owner_handle;
  GameObject* owner = nullptr;  // valid while any member is registered
  Rigidbody* rigidbody = nullptr;
  std::vector<Collider*> colliders;
  bool trigger = false;     // a trigger volume's own body
  bool follows = false;     // a trigger carried by a rigid body: follows its object's pose
  uint32_t carrier_id = 0;  // id of the rigid body a carried trigger rides on
  Kind kind = Kind::Static;
  bool dirty = false;
  bool in_world = false;
  uint32_t pose_version = 0;
  Vec3 scale{1, 1, 1};
  Vec3 com{};  // centre-of-mass offset in the owner's rotated frame
  std::unique_ptr<btRigidBody> bt;
  std::unique_ptr<btCompoundShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> child_shapes;
  std::unique_ptr<RaycastVehicle> vehicle;  // with its wheel raycaster
};

}  // namespace kb
