#pragma once
// A raycast vehicle on a rigid body's chassis: each wheel casts a ray down from its mount,
// its spring holds the chassis up and its tyre drives, brakes and steers. The world owns it
// with the chassis body. The header names no Bullet type, so the vehicle kit that drives it
// compiles without Bullet; per-wheel calls are plain (non-virtual) and allocate nothing.
#include <memory>

#include "platform/engine/Math.h"

namespace kb {

// A wheel as it is mounted, in the chassis body's frame (which sits at the centre of mass).
struct WheelMount {
  Vec3 mount;                // where the suspension hangs from
  Vec3 direction{0, -1, 0};  // the suspension's push-down direction
  Vec3 axle{-1, 0, 0};       // the axle the wheel spins about
  float rest_length = 0;     // suspension distance at rest, metres
  float radius = 0;
  float stiffness = 0;      // spring force per metre per kilogram of chassis
  float compression = 0;    // damping while the spring compresses
  float damping = 0;        // and while it extends
  float friction_slip = 0;  // tyre grip
  float max_suspension_force = 0;
  float max_travel_cm = 0;  // how far the wheel may compress, centimetres
  float roll_influence = 0;
  bool front = false;
};

// Where a wheel is, as a pose in world space.
struct WheelTransform {
  Vec3 position;
  Quat rotation;
};

class RaycastVehicle {
 public:
  ~RaycastVehicle();
  RaycastVehicle(const RaycastVehicle&) = delete;
  RaycastVehicle& operator=(const RaycastVehicle&) = delete;

  int wheel_count() const;
  void add_wheel(const WheelMount& w);
  // Puts every wheel at rest under its mount, as after building.
  void reset_wheels();

  // Inputs of the next step, per wheel.
  void set_engine_force(int wheel, float force);
  void set_brake(int wheel, float impulse);
  void set_steering(int wheel, float radians);
  // Suspension at rest and how far it may compress.
  float rest_length(int wheel) const;
  void set_suspension(int wheel, float rest_length, float max_travel_cm);

  // Outputs of the last step.
  bool in_contact(int wheel) const;
  // The wheel's centre in the chassis body's frame: the mount pushed down the suspension's
  // length. With its spin about the axle and its steering angle (radians) it poses the wheel.
  Vec3 wheel_centre(int wheel) const;
  float wheel_spin(int wheel) const;
  float wheel_steering(int wheel) const;
  // The wheel's world pose as the vehicle itself places it now (costly: for checks).
  WheelTransform wheel_world_transform(int wheel);

 private:
  friend class PhysicsWorld;
  struct Parts;  // the Bullet objects (RaycastVehicleParts.h, private to the library)
  explicit RaycastVehicle(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace kb
