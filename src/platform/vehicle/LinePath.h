#pragma once
// A racing line as the autopilot follows it: its points in the world, flat on the ground,
// the distance along the line to each, and its stretches. Kept between physics steps and
// made again only when the line, its points, its cusps or its pose change.
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace kb {

class RacingLine;

class LinePath {
 public:
  // Brings the path up to date with the line; cheap when nothing changed.
  void follow(const RacingLine& line);

  std::vector<Vec3> points;  // world points at ground level (y = 0)
  std::vector<float> along;  // metres from the first point to each
  std::vector<int> bounds;   // RacingLine::stretch_bounds()

 private:
  Handle line_;
  std::vector<Vec3> raw_;
  std::vector<int> cusps_;
  Vec3 origin_, scale_;
  Quat rotation_;
};

}  // namespace kb
