#pragma once
// Drives a vehicle along a racing line through the same inputs a player uses (gas,
// brake, steer): pure pursuit of a point ahead on the line for the steering, and a speed
// that lets the vehicle slow down in time for every corner ahead. At a cusp of the line it
// stops and drives the next stretch in the other direction (reversing steers by the rear
// axle, the way a driver looks back over the shoulder). On the vehicle's own object it
// drives that vehicle, elsewhere the active player vehicle.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"
#include "platform/vehicle/LinePath.h"

namespace kb {

class RacingLine;
class VehicleController;

class Autopilot : public Component {
  KB_COMPONENT(Autopilot)
 public:
  Ref<RacingLine> line;            // none: the line of the vehicle's scene nearest to it
  float cruise_speed = 11;         // m/s on straights
  float corner_speed = 3.5f;       // m/s, the least it slows to
  float lateral_grip = 3.5f;       // m/s² of sideways acceleration allowed in a corner
  float brake_decel = 3.5f;        // m/s² it plans to brake with
  float lookahead = 4.5f;          // metres ahead on the line (grows with speed)
  float reverse_speed = 2.5f;      // m/s, the most it reverses at
  float reverse_lookahead = 3.0f;  // metres behind the rear axle while reversing
  // Rules of its driving, public so tools that plan courses follow the same ones.
  static constexpr float kCuspReach = 0.35f;  // metres short of a cusp that count as there
  static constexpr float kCuspStill = 0.3f;   // m/s under which it changes direction
  static constexpr float kArrive = 0.5f;      // m/s it may still have a step short of a stop
  // Stops are planned at a share of the braking it allows, so the pedal, which follows the
  // plan a little late, still stops on the spot.
  static constexpr float kStopShare = 0.5f;
  // Read-outs.
  bool finished = false;   // the end of the line is reached; the vehicle is held
  int segment = 0;         // the line segment it is on
  bool reversing = false;  // on a stretch driven backwards

  void describe(Describer& d) override;
  void on_enable() override;
  void on_disable() override;
  void fixed_update() override;

  VehicleController* vehicle() const;
  RacingLine* racing_line() const;

 private:
  void release();
  // The steps of fixed_update.
  VehicleController* take_vehicle();
  float follow_segments(Vec3 pos, int first, int last);
  float steer_toward(const VehicleController& v, Vec3 pos, float s_here, int last, float spd,
                     float& alpha) const;
  float allowed_speed(float s_here, int last, float spd, float alpha) const;
  void join_line(const std::vector<Vec3>& pts, const std::vector<int>& bounds,
                 const VehicleController& v);

  Ref<VehicleController> driven_;
  mutable Ref<RacingLine> found_;
  bool started_line_ = false;
  int stretch_ = 0;  // index of the stretch between two bounds of the line
  LinePath path_;    // the line's geometry, kept between steps
};

}  // namespace kb
