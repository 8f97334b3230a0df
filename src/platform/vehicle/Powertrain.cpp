/*
 * Turns pedals and forward speed into drive, resistance and drag. Each step settles the direction
 * first, then which pedal drives and which brakes, then the gear, and only then the revs and
 * forces, since each depends on the one before. The gear and the time left in a shift carry over
 * from step to step.
 */
#include "platform/vehicle/Powertrain.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace {
constexpr float kRpmPerRadPerSecond = 60 / (2 * kPi);
}  // namespace

// With the default curve 2250 rpm lies halfway between 900 and 3600, so the share is 0.9. Revs
// outside the curve but under the redline take the nearest end's share.
float PowertrainSpec::torque_share(float rpm) const {
  if (rpm >= redline_rpm) return 0;
  if (torque_curve.empty()) return 1;
  if (rpm <= torque_curve.front().x) return torque_curve.front().y;
  for (size_t i = 1; i < torque_curve.size(); ++i) {
    const Vec2 a = torque_curve[i - 1], b = torque_curve[i];
    // Two points at the same rpm make a jump; taking b's share there avoids dividing by zero.
    if (rpm <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (rpm - a.x) / (b.x - a.x) : b.y;
  }
  return torque_curve.back().y;
}

float PowertrainSpec::ratio(int gear) const {
  if (gear < 0) return reverse_ratio;
  if (gear < 1 || gear > forward_gears()) return 0;
  return gear_ratios[gear - 1];
}

void Powertrain::choose_gear(const PowertrainSpec& spec, float wheel_rpm, float throttle) {
  const int top = std::max(1, spec.forward_gears());
  gear_ = std::clamp(gear_, 1, top);
  // With the defaults full gas shifts up at 5850 rpm, and 0.4 or less at 3720. Even that early
  // shift from first lands near 2541 rpm in second, above the 2300 that would shift back down.
  float up = spec.shift_down_rpm +
             (spec.shift_up_rpm - spec.shift_down_rpm) * std::max(throttle, kLightFoot);
  if (throttle > kPedal && gear_ < top && wheel_rpm >= up) {
    ++gear_;
    shift_left_ = spec.shift_time;
  } else if (gear_ > 1 && wheel_rpm <= spec.shift_down_rpm) {
    --gear_;
    shift_left_ = spec.shift_time;
  }
}

DriveForces Powertrain::step(const PowertrainSpec& spec, const Pedals& pedals, bool auto_reverse,
                             float speed, float mass, float wheel_radius, float dt) {
  const bool gas_on = pedals.gas > kPedal;
  const bool brake_on = pedals.brake > kPedal;
  if (auto_reverse) {
    // Forward speed below the limit includes rolling backwards, so the brake pedal can engage
    // reverse then too.
    if (gear_ > 0 && brake_on && !gas_on && speed < kStandstill) {
      gear_ = -1;
      shift_left_ = 0;
    }
    if (gear_ < 0 && gas_on && speed > -kStandstill) {
      gear_ = 1;
      shift_left_ = 0;
    }
  } else if (gear_ < 0) {
    gear_ = 1;
  }
  // In reverse the pedals swap roles; from here on the code reads only these two values, not the
  // pedals.
  float throttle = gear_ > 0 ? pedals.gas : pedals.brake;
  float braking = gear_ > 0 ? pedals.brake : pedals.gas;
  if (pedals.handbrake) {
    throttle = 0;
    braking = 1;
  }

  const float radius = std::max(wheel_radius, kMinRadius);
  auto wheel_rpm = [&](int g) {
    return std::fabs(speed) / radius * spec.ratio(g) * kRpmPerRadPerSecond;
  };
  // The timer runs down before a gear is chosen, so a shift started in this step keeps its full
  // time.
  shift_left_ = std::max(0.0f, shift_left_ - dt);
  if (gear_ > 0 && shift_left_ <= 0) choose_gear(spec, wheel_rpm(gear_), throttle);
  const float ratio = spec.ratio(gear_);
  // Uses the gear just chosen. There is no upper limit here; past the redline torque_share() cuts
  // the drive.
  rpm_ = std::max(spec.idle_rpm, wheel_rpm(gear_));
  // Each gear pulls in proportion to its ratio against first gear's.
  const float first = spec.ratio(1);
  const float pull = first > 0 ? ratio / first : 0;

  DriveForces f;
  const bool in_gear = shift_left_ <= 0 && ratio > 0;
  const bool gas_closed = throttle <= kPedal;
  if (in_gear && !gas_closed) {
    float drive = throttle * spec.engine_force * spec.torque_share(rpm_) * pull;
    if (gear_ < 0 && -speed >= spec.max_reverse_speed) drive = 0;
    f.drive = gear_ > 0 ? drive : -drive;
  }
  float engine = 0;
  if (in_gear && gas_closed) {
    float span = spec.redline_rpm - spec.idle_rpm;
    float revs = span > 0 ? std::clamp((rpm_ - spec.idle_rpm) / span, 0.0f, 1.0f) : 0.0f;
    // Third gear at 3700 rpm with the defaults: 1300 * 0.5 * 12.4 / 26.5, about 304 N.
    engine = spec.engine_braking * revs * pull;
  }
  f.resistance = braking * spec.brake_force + spec.rolling_resistance * mass * kGravity + engine;
  f.drag = spec.drag * speed * speed;
  return f;
}

}  // namespace kb
