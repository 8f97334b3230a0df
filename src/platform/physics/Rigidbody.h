#pragma once
// A body moved by physics. Its object's colliders (and those of children without a
// body of their own) make its shape; without colliders it still falls.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"
#include "platform/physics/Tracked.h"

namespace kb {

class PhysicsWorld;
struct PhysicsBody;

// Whether physics moves a body, or lets it rest until something touches it.
enum class Activation : int {
  Active = 1,
  Sleeping = 2,
  WantsSleep = 3,  // at rest long enough to fall asleep
  NeverSleeps = 4,
  Disabled = 5,  // out of the simulation
};

// A built body as physics holds it, at its centre of mass.
struct BodyState {
  Vec3 position;
  Quat rotation;
  Vec3 velocity;
  Vec3 angular_velocity;
  Activation activation = Activation::Active;
  bool kinematic = false;
  bool sleeping() const { return activation == Activation::Sleeping; }
};

class Rigidbody : public Component {
  KB_COMPONENT(Rigidbody)
 public:
  Tracked<float> mass{1};
  // Kinematic: physics no longer moves it; code and animation still can.
  Tracked<bool> is_kinematic{false};
  Tracked<bool> freeze_rotation{false};
  // Continuous collision detection, for fast bodies against thin barriers.
  Tracked<bool> use_ccd{false};
  Tracked<float> drag{0};
  Tracked<float> angular_drag{0.05f};
  // Offset of the centre of mass from the object's origin, in its rotated frame.
  Tracked<Vec3> center_of_mass{};
  // World velocity in m/s, read back after every step; a write takes effect at the next.
  Tracked<Vec3> velocity{};

  void describe(Describer& d) override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  ~Rigidbody() override;

  // Switches kinematic now: turning it on stops the body where it is.
  void set_kinematic(bool on);
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;
  // The built body's state, or none before the world has built it.
  std::optional<BodyState> body_state() const;
  // Pushes the body against its motion with this force (newtons) through the next step;
  // nothing for a body at rest or not built.
  void apply_drag_force(float force);
  PhysicsWorld* world() const { return world_; }
  // Keeps the body awake even at rest (vehicles, whose engine force does not wake it).
  void set_never_sleep(bool on);
  bool never_sleep() const { return never_sleep_; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  PhysicsBody* body_ = nullptr;
  size_t slot_ = 0;
  bool never_sleep_ = false;
  // Values the built body was made from.
  float built_mass_ = 0, built_drag_ = 0, built_angular_drag_ = 0;
  bool built_kinematic_ = false, built_freeze_ = false, built_ccd_ = false;
  Vec3 built_com_{};
  Vec3 written_velocity_{};
};

}  // namespace kb
