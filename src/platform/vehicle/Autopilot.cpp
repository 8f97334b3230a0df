#include "platform/vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"

namespace kb {

namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

float segment_distance(Vec3 p, Vec3 a, Vec3 b, float* t_out) {
  Vec3 ab = b - a;
  float len2 = ab.dot(ab);
  float t = len2 > 1e-9f ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
  if (t_out) *t_out = t;
  return (a + ab * t - p).length();
}

}  // namespace

void Autopilot::describe(Describer& d) {
  KB_FIELD(d, line);
  KB_FIELD(d, cruise_speed);
  KB_FIELD(d, corner_speed);
  KB_FIELD(d, lateral_grip);
  KB_FIELD(d, brake_decel);
  KB_FIELD(d, lookahead);
  KB_FIELD(d, reverse_speed);
  KB_FIELD(d, reverse_lookahead);
  KB_FIELD(d, finished);
  KB_FIELD(d, segment);
  KB_FIELD(d, reversing);
}

VehicleController* Autopilot::vehicle() const {
  if (auto* own = game_object().get_component<VehicleController>()) return own;
  return VehicleSceneManager::get().active_player_vehicle();
}

RacingLine* Autopilot::racing_line() const {
  if (RacingLine* l = line.get()) return l;
  // The nearest line is found once and kept while it stays in play.
  if (RacingLine* l = found_.get(); l && l->is_active_and_enabled()) return l;
  VehicleController* v = vehicle();
  if (!v || !v->game_object().scene()) return nullptr;
  Vec3 at = flat(v->game_object().world_position());
  RacingLine* best = nullptr;
  float best_d = 0;
  for (GameObject* root : v->game_object().scene()->roots())
    for_each_in_subtree(*root, [&](GameObject& o) {
      for (auto& c : o.components()) {
        auto* l = dynamic_cast<RacingLine*>(c.get());
        if (!l || !l->is_active_and_enabled() || l->points.size() < 2) continue;
        float d = (flat(l->world_points().front()) - at).length();
        if (!best || d < best_d) {
          best = l;
          best_d = d;
        }
      }
    });
  found_ = Ref<RacingLine>(best);
  return best;
}

void Autopilot::on_enable() {
  found_ = nullptr;
  finished = false;
  started_line_ = false;
  segment = 0;
  stretch_ = 0;
  reversing = false;
}

void Autopilot::on_disable() { release(); }

void Autopilot::release() {
  if (VehicleController* v = driven_.get()) {
    v->set_pilot_inputs({});
    v->set_pilot(false);
  }
  driven_ = nullptr;
}

namespace {

// The point a driver steers by: the vehicle's origin going forward, the rear axle
// backwards (the wheels that do not steer trace the line).
Vec3 steer_point(const VehicleController& v, bool reverse) {
  const GameObject& car = v.game_object();
  Vec3 at = flat(car.world_position());
  return reverse ? at + flat(car.forward()).normalized() * v.rear_axle : at;
}

}  // namespace

void Autopilot::join_line(const std::vector<Vec3>& pts, const std::vector<int>& bounds,
                          const VehicleController& v) {
  float best = 0;
  bool any = false;
  for (int k = 0; k + 1 < static_cast<int>(bounds.size()); ++k) {
    Vec3 pos = steer_point(v, k % 2 == 1);
    for (int i = bounds[k]; i < bounds[k + 1]; ++i) {
      float d = segment_distance(pos, pts[i], pts[i + 1], nullptr);
      if (!any || d < best) {
        any = true;
        best = d;
        segment = i;
        stretch_ = k;
      }
    }
  }
}

void Autopilot::fixed_update() {
  VehicleController* v = take_vehicle();
  if (!v) return;

  VehicleInputs in;
  RacingLine* l = racing_line();
  if (!l || l->points.size() < 2) {
    in.handbrake = true;
    v->set_pilot_inputs(in);
    return;
  }
  path_.follow(*l);
  const std::vector<int>& bounds = path_.bounds;
  const int stretches = static_cast<int>(bounds.size()) - 1;

  if (!started_line_) {
    join_line(path_.points, bounds, *v);
    started_line_ = true;
  }
  stretch_ = std::clamp(stretch_, 0, stretches - 1);
  reversing = stretch_ % 2 == 1;
  const int first = bounds[stretch_], last = bounds[stretch_ + 1];
  const bool final = stretch_ == stretches - 1;

  const Vec3 pos = steer_point(*v, reversing);
  const float s_here = follow_segments(pos, first, last);
  const float s_end = path_.along[last];
  if (final && s_here >= s_end - 0.25f) finished = true;
  if (finished) {
    in.handbrake = true;
    v->set_pilot_inputs(in);
    return;
  }
  if (!final && s_here >= s_end - kCuspReach) {
    // Stop on the pedal that drives the next stretch: the brake held at a standstill
    // engages reverse, the gas engages forward again.
    (reversing ? in.gas : in.brake) = 1;
    if (std::fabs(v->speed) < kCuspStill) {
      ++stretch_;
      segment = last;
    }
    v->set_pilot_inputs(in);
    return;
  }

  const float spd = reversing ? -v->speed : v->speed;
  float alpha = 0;
  in.steer = steer_toward(*v, pos, s_here, last, spd, alpha);
  float err = allowed_speed(s_here, last, spd, alpha) - spd;
  float drive = 0, slow = 0;
  if (err > 0) {
    drive = std::clamp(0.3f + err * 0.4f, 0.0f, 1.0f);
  } else if (err < -0.75f) {
    slow = std::clamp(-err * 0.3f, 0.15f, 1.0f);
  }
  // In reverse the brake pedal drives and the gas slows, as for a player.
  in.gas = reversing ? slow : drive;
  in.brake = reversing ? drive : slow;
  v->set_pilot_inputs(in);
}

// The vehicle to drive this step, taken over from whatever drove it; a change of vehicle
// releases the last one and joins the line afresh.
VehicleController* Autopilot::take_vehicle() {
  VehicleController* v = vehicle();
  if (v != driven_.get()) {
    release();
    started_line_ = false;
  }
  if (!v) return nullptr;
  driven_ = v;
  v->set_pilot(true);
  return v;
}

// Moves `segment` on to the segment of the stretch [first, last] nearest to pos and returns
// the distance along the line there.
float Autopilot::follow_segments(Vec3 pos, int first, int last) {
  const std::vector<Vec3>& pts = path_.points;
  const std::vector<float>& along = path_.along;
  segment = std::clamp(segment, first, last - 1);
  float t = 0;
  segment_distance(pos, pts[segment], pts[segment + 1], &t);
  while (segment < last - 1) {
    float t_next = 0;
    float here = segment_distance(pos, pts[segment], pts[segment + 1], nullptr);
    float next = segment_distance(pos, pts[segment + 1], pts[segment + 2], &t_next);
    if (t < 1 && here <= next) break;
    ++segment;
    t = t_next;
  }
  return along[segment] + t * (along[segment + 1] - along[segment]);
}

// Steering toward a point ahead on the line, in the direction of travel: the steer input,
// and in alpha the angle between the travel and that point.
float Autopilot::steer_toward(const VehicleController& v, Vec3 pos, float s_here, int last,
                              float spd, float& alpha) const {
  const std::vector<Vec3>& pts = path_.points;
  const std::vector<float>& along = path_.along;
  const float s_end = along[last];
  const float look = reversing ? reverse_lookahead : lookahead;
  float ahead = s_here + look + 0.3f * std::fabs(spd);
  Vec3 target;
  if (ahead >= s_end) {
    Vec3 dir = (pts[last] - pts[last - 1]).normalized();
    target = pts[last] + dir * (ahead - s_end);
  } else {
    int k = segment;
    while (k < last - 1 && along[k + 1] < ahead) ++k;
    float seg_len = along[k + 1] - along[k];
    float u = seg_len > 1e-6f ? (ahead - along[k]) / seg_len : 0;
    target = pts[k] + (pts[k + 1] - pts[k]) * u;
  }
  const GameObject& car = v.game_object();
  Vec3 fwd = flat(car.forward()).normalized();
  Vec3 right = flat(car.right()).normalized();
  Vec3 travel = reversing ? fwd * -1.0f : fwd;
  Vec3 d = target - pos;
  float x = d.dot(right), z = d.dot(travel);
  alpha = std::atan2(x, z);
  float reach = std::max(1.0f, std::sqrt(x * x + z * z));
  // Backing with the wheels turned right swings the rear to the right, so one sign
  // serves both directions.
  float wheel_angle = std::atan(2 * v.wheelbase() * std::sin(alpha) / reach);
  float max_rad = std::max(1.0f, v.max_steer) * kDegToRad;
  return std::clamp(wheel_angle / max_rad, -1.0f, 1.0f);
}

// Speed: slow enough now to make every corner within braking distance, to stop at the end
// of the stretch, and to crawl while pointing away from the line.
float Autopilot::allowed_speed(float s_here, int last, float spd, float alpha) const {
  const std::vector<Vec3>& pts = path_.points;
  const std::vector<float>& along = path_.along;
  const float s_end = along[last];
  const float cruise = reversing ? std::min(reverse_speed, cruise_speed) : cruise_speed;
  const float slowest = std::min(corner_speed, cruise);
  float allowed = cruise;
  float horizon = 8 + spd * spd / (2 * brake_decel);
  for (int j = segment + 1; j <= last - 1; ++j) {
    float dist = along[j] - s_here;
    if (dist > horizon) break;
    Vec3 a = (pts[j] - pts[j - 1]).normalized();
    Vec3 b = (pts[j + 1] - pts[j]).normalized();
    float turn = std::acos(std::clamp(a.dot(b), -1.0f, 1.0f));
    if (turn < 0.05f) continue;
    float shorter = std::min(along[j] - along[j - 1], along[j + 1] - along[j]);
    float radius = shorter * 0.5f / std::tan(turn * 0.5f);
    float corner = std::clamp(std::sqrt(lateral_grip * radius), slowest, cruise);
    allowed =
        std::min(allowed, std::sqrt(corner * corner + 2 * brake_decel * std::max(0.0f, dist)));
  }
  allowed = std::min(
      allowed, std::sqrt(2 * kStopShare * brake_decel * std::max(0.0f, s_end - s_here)) + kArrive);
  return std::min(allowed, std::max(slowest, cruise * std::cos(alpha)));
}

}  // namespace kb
