/*
 * Caches the ground-level geometry of one racing line. follow() compares the line's handle, raw
 * points, cusps and pose with the copies of the last rebuild, and recomputes points, distances and
 * bounds together when one differs.
 */
#include "platform/vehicle/LinePath.h"

#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/vehicle/RacingLine.h"

namespace kb {

namespace {

template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  // Compared byte by byte, so the elements must be plain data without padding.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

void LinePath::follow(const RacingLine& line) {
  const GameObject& o = line.game_object();
  Vec3 origin = o.world_position(), scale = o.world_scale();
  Quat rotation = o.world_rotation();
  if (line.handle() == line_ && same(line.points, raw_) && same(line.cusps, cusps_) &&
      origin == origin_ && scale == scale_ && rotation == rotation_)
    return;
  line_ = line.handle();
  raw_ = line.points;
  cusps_ = line.cusps;
  origin_ = origin;
  scale_ = scale;
  rotation_ = rotation;
  points = line.world_points();
  along.assign(points.size(), 0);
  for (size_t i = 0; i < points.size(); ++i) {
    points[i].y = 0;
    // Both points are flat by now, so (0, 0, 0) and (3, 9, 4) lie 5 apart.
    if (i > 0) along[i] = along[i - 1] + (points[i] - points[i - 1]).length();
  }
  bounds = line.stretch_bounds();
}

}  // namespace kb
