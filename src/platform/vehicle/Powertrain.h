#pragma once
// The longitudinal side of a car: an engine with a torque curve over rpm, an automatic
// gearbox, brakes, and what holds the car back on the road (rolling resistance, air
// drag, engine braking with the gas closed). Pure arithmetic on the forward speed, so
// the vehicle controller and the course tool's emulator can follow the same model.
#include <vector>

#include "platform/engine/Math.h"

namespace kb {

struct PowertrainSpec {
  // Newtons at the driven wheels at full gas in first gear at the peak of the torque
  // curve; other gears pull in proportion to their ratio.
  float engine_force = 6000;
  // (rpm, share of the peak torque) in rising rpm; straight lines between the points.
  std::vector<Vec2> torque_curve{{900, 0.8f}, {3600, 1}, {5500, 0.9f}, {6500, 0.55f}};
  float idle_rpm = 900;
  float redline_rpm = 6500;  // the limiter: no drive from here up
  // Engine turns per wheel turn in each forward gear, first gear first.
  std::vector<float> gear_ratios{26.5f, 18.1f, 12.4f, 8.5f};
  float reverse_ratio = 26.5f;
  float shift_up_rpm = 5850;  // at full gas; a lighter foot shifts up earlier
  float shift_down_rpm = 2300;
  float shift_time = 0.25f;           // seconds without drive while a gear goes in
  float engine_braking = 1300;        // N at the wheels in first gear at the redline, gas closed
  float brake_force = 9000;           // N at full brake, all wheels together
  float rolling_resistance = 0.015f;  // share of the weight
  float drag = 0.8f;                  // N per (m/s)² of speed through the air
  float max_reverse_speed = 7;        // m/s; no drive past it in reverse

  // Share of the peak torque at this rpm (0 at and above the redline).
  float torque_share(float rpm) const;
  // Engine turns per wheel turn in a gear (-1 reverse; 0 when there is no such gear).
  float ratio(int gear) const;
  int forward_gears() const { return static_cast<int>(gear_ratios.size()); }
};

struct Pedals {
  float gas = 0;    // 0..1
  float brake = 0;  // 0..1
  bool handbrake = false;
};

// What the powertrain asks of the chassis for one step.
struct DriveForces {
  float drive = 0;       // N along the car's forward axis at the driven wheels (signed)
  float resistance = 0;  // N against the rolling of the wheels (brakes, rolling, engine)
  float drag = 0;        // N against the car's motion through the air
};

class Powertrain {
 public:
  static constexpr float kPedal = 0.05f;       // a pedal counts as pressed from here
  static constexpr float kStandstill = 0.15f;  // m/s under which the direction may change
  static constexpr float kGravity = 9.81f;
  // Below this share of gas the gearbox shifts up as early as it ever does, so a car
  // rolling on a light foot does not scream in a low gear.
  static constexpr float kLightFoot = 0.4f;
  static constexpr float kMinRadius = 0.05f;  // metres: the least wheel radius it reckons with

  // One step of dt seconds at this forward speed (m/s, negative backwards). With
  // auto_reverse, braking at a standstill engages reverse (the brake pedal then drives
  // and the gas slows) and gas at a standstill goes forward again.
  DriveForces step(const PowertrainSpec& spec, const Pedals& pedals, bool auto_reverse, float speed,
                   float mass, float wheel_radius, float dt);

  int gear() const { return gear_; }  // -1 reverse, 1.. forward
  float rpm() const { return rpm_; }
  bool shifting() const { return shift_left_ > 0; }
  void reset() { *this = Powertrain(); }

 private:
  void choose_gear(const PowertrainSpec& spec, float wheel_rpm, float throttle);

  int gear_ = 1;
  float shift_left_ = 0;
  float rpm_ = 0;
};

}  // namespace kb
