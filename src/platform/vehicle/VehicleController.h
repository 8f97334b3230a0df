#pragma once
// kb_vehicle, the vehicle kit: driving a car on physics (the car, its controls, the chase
// camera, the autopilot and its racing line). It uses physics and the engine; the
// gameplay, the showroom and the front end use it.
//
// A car: the object's rigid body as chassis and physics' raycast vehicle with four
// wheels (front left, front right, rear left, rear right). Inputs come from the touch
// controls (or tests) through the *_input fields, from the keyboard, or from a pilot
// that takes over while it drives.
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"
#include "platform/vehicle/Powertrain.h"

namespace kb {

class Rigidbody;
class RaycastVehicle;

struct VehicleInputs {
  float gas = 0;    // 0..1
  float brake = 0;  // 0..1
  float steer = 0;  // -1 left .. 1 right (buttons, keys, pilot)
  float wheel = 0;  // -1 .. 1, the on-screen steering wheel
  bool handbrake = false;
};

class VehicleController : public Component {
  KB_COMPONENT(VehicleController)
 public:
  // Wheels, the same for all four.
  float wheel_radius = 0.35f;
  float front_suspension = 0.25f;  // suspension distance (rest length), metres
  float rear_suspension = 0.25f;
  float suspension_stiffness = 30;  // spring force per metre per kilogram of chassis
  float suspension_damping = 4.5f;
  float friction = 1.6f;  // tyre grip, as a friction coefficient
  float roll_influence = 0.1f;
  // Wheel layout in the object's frame: axle positions along z, half the track along x,
  // height of the suspension mounts.
  float front_axle = 1.3f;
  float rear_axle = -1.3f;
  float half_track = 0.8f;
  float mount_height = 0;
  // Optional wheel objects placed at the simulated wheels every frame.
  std::vector<Ref<GameObject>> wheels;

  // Drive: the engine, gearbox, brakes and resistances (see Powertrain.h for each).
  PowertrainSpec powertrain;
  float max_steer = 32;     // degrees of the front wheels at full lock
  float steer_speed = 180;  // degrees per second the front wheels turn
  int drive = 0;            // driven wheels: 0 rear, 1 front, 2 all
  // Braking at a standstill engages the reverse gear; gas engages forward again.
  bool auto_reverse = true;
  bool player = true;    // may become the scene's active player vehicle
  bool keyboard = true;  // arrows / WASD / space drive it while it is the player's
  // The engine's sound, if any: its pitch follows the rpm while this is the player's
  // vehicle, so gear changes are heard.
  Ref<AudioSource> engine_sound;
  float idle_pitch = 0.6f;     // the sound's pitch at idle
  float redline_pitch = 1.9f;  // and at the redline

  // The player's inputs, handed in every frame by the touch controls.
  float gas_input = 0;
  float brake_input = 0;
  float steer_input = 0;
  float wheel_input = 0;
  bool handbrake_input = false;

  // Read-outs.
  float speed = 0;        // m/s along the vehicle's forward axis (negative backwards)
  int gear = 1;           // 1.. forward, -1 reverse
  float rpm = 0;          // the engine's
  bool shifting = false;  // a gear is going in: no drive for a moment

  void describe(Describer& d) override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void fixed_update() override;
  void late_update() override;

  // Both wheels of the axle take the distance at once.
  void set_front_suspension(float distance);
  void set_rear_suspension(float distance);
  // The distance the simulated wheels use now (-1 before the vehicle is built).
  float wheel_suspension(int wheel) const;
  // The wheel touched the ground in the last step.
  bool wheel_grounded(int wheel) const;

  // The inputs used by the last step.
  const VehicleInputs& inputs() const { return used_; }
  // The inputs the next step will use, as handed in so far this frame.
  VehicleInputs current_inputs() const { return gather_inputs(); }
  // A pilot (the autopilot) drives through the same inputs as a player while engaged.
  void set_pilot(bool engaged) { pilot_engaged_ = engaged; }
  bool pilot_engaged() const { return pilot_engaged_; }
  void set_pilot_inputs(const VehicleInputs& in) { pilot_ = in; }

  // Speed along the forward axis now (0 for a frozen chassis); `speed` holds the value
  // of the last step.
  float forward_speed() const;
  Rigidbody* rigidbody() const;
  bool kinematic() const;
  float wheelbase() const { return front_axle - rear_axle; }
  RaycastVehicle* raycast_vehicle() const;

 private:
  RaycastVehicle* ensure_vehicle(Rigidbody& rb);
  void apply_suspension(RaycastVehicle& v);
  VehicleInputs gather_inputs() const;

  mutable Ref<Rigidbody> body_;
  void sound_engine();

  Powertrain powertrain_state_;
  VehicleInputs pilot_;
  VehicleInputs used_;
  bool pilot_engaged_ = false;
  float steer_angle_ = 0;  // degrees, current front wheel angle
  Vec3 built_com_{};
};

}  // namespace kb
