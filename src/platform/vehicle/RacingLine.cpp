/*
 * Holds a course's waypoints and cusps in the object's frame and derives from them world positions
 * and the borders of the stretches. Both results are computed afresh on each call and leave the
 * stored data as it is.
 */
#include "platform/vehicle/RacingLine.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace kb {

void RacingLine::describe(Describer& d) {
  KB_FIELD(d, points);
  KB_FIELD(d, cusps);
}

std::vector<Vec3> RacingLine::world_points() const {
  const GameObject& o = game_object();
  Vec3 origin = o.world_position();
  Quat rot = o.world_rotation();
  Vec3 scale = o.world_scale();
  std::vector<Vec3> out;
  out.reserve(points.size());
  // Scale comes first, then rotation, then the origin, so the scale acts along the object's own
  // axes.
  for (Vec3 p : points) out.push_back(origin + rot.rotate(p.mul(scale)));
  return out;
}

std::vector<int> RacingLine::stretch_bounds() const {
  const int last = static_cast<int>(points.size()) - 1;
  std::vector<int> inner;
  for (int c : cusps)
    if (c > 0 && c < last) inner.push_back(c);
  std::sort(inner.begin(), inner.end());
  inner.erase(std::unique(inner.begin(), inner.end()), inner.end());
  // Ten points with cusps 7, 3, 3, 0 give 0, 3, 7, 9; an empty line gives 0, 0.
  std::vector<int> out{0};
  out.insert(out.end(), inner.begin(), inner.end());
  out.push_back(std::max(last, 0));
  return out;
}

}  // namespace kb
