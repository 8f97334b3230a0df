#pragma once
// The line a course is driven along: waypoints in the object's frame, authored with the
// course so a copy of the course carries its line. At each cusp (a point index) the vehicle
// stops and drives on in the other direction: the first stretch forward, the next in
// reverse, and so on.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"

namespace kb {

class RacingLine : public Component {
  KB_COMPONENT(RacingLine)
 public:
  std::vector<Vec3> points;
  std::vector<int> cusps;
  void describe(Describer& d) override;
  std::vector<Vec3> world_points() const;
  // The first point index of each stretch, then the last point's index: the cusps inside
  // the line in order, without repeats.
  std::vector<int> stretch_bounds() const;
};

}  // namespace kb
