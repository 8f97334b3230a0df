#pragma once
// Collision shapes. An object with a collider and no rigid body (on it or above it) is
// static. A trigger has no contact response and reports entries only.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"
#include "platform/physics/Tracked.h"

class btCollisionShape;

namespace kb {

class PhysicsWorld;
struct PhysicsBody;

class Collider : public Component {
 public:
  Tracked<Vec3> center{};
  Tracked<bool> is_trigger{false};

  // Shape in the object's frame, centred on the origin, for the given world scale.
  virtual std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const = 0;
  // Size parameters, compared with the built ones to notice edits.
  virtual Vec3 shape_params() const = 0;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  ~Collider() override;

  PhysicsWorld* world() const { return world_; }

 protected:
  void describe_common(Describer& d);

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  PhysicsBody* body_ = nullptr;
  size_t slot_ = 0;
  bool dirty_ = false;
  Vec3 built_params_{}, built_center_{};
  bool built_trigger_ = false;
};

class BoxCollider : public Collider {
  KB_COMPONENT(BoxCollider)
 public:
  Tracked<Vec3> size{Vec3{1, 1, 1}};
  void describe(Describer& d) override;
  std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const override;
  Vec3 shape_params() const override { return size; }
};

class SphereCollider : public Collider {
  KB_COMPONENT(SphereCollider)
 public:
  Tracked<float> radius{0.5f};
  void describe(Describer& d) override;
  std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const override;
  Vec3 shape_params() const override { return {radius, 0, 0}; }
};

}  // namespace kb
