#include "platform/vehicle/RacingLine.h"

#include "platform/engine/GameObject.h"

namespace kb {

void RacingLine::describe(Describer& d) { d.field("points", points); }

std::vector<Vec3> RacingLine::world_points() const {
  const GameObject& o = game_object();
  Vec3 origin = o.world_position();
  Quat rot = o.world_rotation();
  Vec3 scale = o.world_scale();
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (Vec3 p : points) out.push_back(origin + rot.rotate(p.mul(scale)));
  return out;
}

}  // namespace kb
