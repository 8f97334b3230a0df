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
  d.field("line", line);
  d.field("cruise_speed", cruise_speed);
  d.field("corner_speed", corner_speed);
  d.field("lateral_grip", lateral_grip);
  d.field("brake_decel", brake_decel);
  d.field("lookahead", lookahead);
  d.field("finished", finished);
  d.field("segment", segment);
}

VehicleController* Autopilot::vehicle() const {
  if (auto* own = game_object().get_component<VehicleController>()) return own;
  return VehicleSceneManager::get().active_player_vehicle();
}

namespace {

template <class F>
void for_each_object(GameObject& o, F&& fn) {
  fn(o);
  for (GameObject* c : o.children()) for_each_object(*c, fn);
}

}  // namespace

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
    for_each_object(*root, [&](GameObject& o) {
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
}

void Autopilot::on_disable() { release(); }

void Autopilot::release() {
  if (VehicleController* v = driven_.get()) {
    v->set_pilot_inputs({});
    v->set_pilot(false);
  }
  driven_ = nullptr;
}

void Autopilot::fixed_update() {
  VehicleController* v = vehicle();
  if (v != driven_.get()) {
    release();
    started_line_ = false;
  }
  if (!v) return;
  driven_ = v;
  v->set_pilot(true);

  VehicleInputs in;
  RacingLine* l = racing_line();
  std::vector<Vec3> pts = l ? l->world_points() : std::vector<Vec3>{};
  if (pts.size() < 2) {
    in.handbrake = true;
    v->set_pilot_inputs(in);
    return;
  }
  for (Vec3& p : pts) p = flat(p);
  const int n = static_cast<int>(pts.size());
  std::vector<float> along(n, 0);
  for (int i = 1; i < n; ++i) along[i] = along[i - 1] + (pts[i] - pts[i - 1]).length();
  const float total = along[n - 1];

  GameObject& car = v->game_object();
  Vec3 pos = flat(car.world_position());
  if (!started_line_) {
    // Join the line at its nearest segment.
    float best = 0;
    for (int i = 0; i + 1 < n; ++i) {
      float d = segment_distance(pos, pts[i], pts[i + 1], nullptr);
      if (i == 0 || d < best) {
        best = d;
        segment = i;
      }
    }
    started_line_ = true;
  }
  segment = std::clamp(segment, 0, n - 2);
  float t = 0;
  segment_distance(pos, pts[segment], pts[segment + 1], &t);
  while (segment < n - 2) {
    float t_next = 0;
    float here = segment_distance(pos, pts[segment], pts[segment + 1], nullptr);
    float next = segment_distance(pos, pts[segment + 1], pts[segment + 2], &t_next);
    if (t < 1 && here <= next) break;
    ++segment;
    t = t_next;
  }
  float s_here = along[segment] + t * (along[segment + 1] - along[segment]);
  if (s_here >= total - 0.25f) finished = true;
  if (finished) {
    in.handbrake = true;
    v->set_pilot_inputs(in);
    return;
  }

  // Steering toward a point ahead on the line.
  const float spd = v->speed;
  float ahead = s_here + lookahead + 0.3f * std::fabs(spd);
  Vec3 target;
  if (ahead >= total) {
    Vec3 dir = (pts[n - 1] - pts[n - 2]).normalized();
    target = pts[n - 1] + dir * (ahead - total);
  } else {
    int k = segment;
    while (k < n - 2 && along[k + 1] < ahead) ++k;
    float seg_len = along[k + 1] - along[k];
    float u = seg_len > 1e-6f ? (ahead - along[k]) / seg_len : 0;
    target = pts[k] + (pts[k + 1] - pts[k]) * u;
  }
  Vec3 fwd = flat(car.forward()).normalized();
  Vec3 right = flat(car.right()).normalized();
  Vec3 d = target - pos;
  float x = d.dot(right), z = d.dot(fwd);
  float alpha = std::atan2(x, z);
  float reach = std::max(1.0f, std::sqrt(x * x + z * z));
  float wheel_angle = std::atan(2 * v->wheelbase() * std::sin(alpha) / reach);
  float max_rad = std::max(1.0f, v->max_steer) * kDegToRad;
  in.steer = std::clamp(wheel_angle / max_rad, -1.0f, 1.0f);

  // Speed: slow enough now to make every corner within braking distance.
  float allowed = cruise_speed;
  float horizon = 8 + spd * spd / (2 * brake_decel);
  for (int j = segment + 1; j <= n - 2; ++j) {
    float dist = along[j] - s_here;
    if (dist > horizon) break;
    Vec3 a = (pts[j] - pts[j - 1]).normalized();
    Vec3 b = (pts[j + 1] - pts[j]).normalized();
    float turn = std::acos(std::clamp(a.dot(b), -1.0f, 1.0f));
    if (turn < 0.05f) continue;
    float shorter = std::min(along[j] - along[j - 1], along[j + 1] - along[j]);
    float radius = shorter * 0.5f / std::tan(turn * 0.5f);
    float corner = std::clamp(std::sqrt(lateral_grip * radius), corner_speed, cruise_speed);
    allowed =
        std::min(allowed, std::sqrt(corner * corner + 2 * brake_decel * std::max(0.0f, dist)));
  }
  allowed = std::min(allowed, std::sqrt(2 * brake_decel * std::max(0.0f, total - s_here)) + 1);
  // Pointing away from the line: crawl until it points along again.
  allowed = std::min(allowed, std::max(corner_speed, cruise_speed * std::cos(alpha)));

  float err = allowed - spd;
  if (err > 0) {
    in.gas = std::clamp(0.3f + err * 0.4f, 0.0f, 1.0f);
  } else if (err < -0.75f) {
    in.brake = std::clamp(-err * 0.3f, 0.15f, 1.0f);
  }
  v->set_pilot_inputs(in);
}

}  // namespace kb
