#pragma once
// The line a course is driven along: waypoints in the object's frame, authored with the
// course so a copy of the course carries its line.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"

namespace kb {

class RacingLine : public Component {
  KB_COMPONENT(RacingLine)
 public:
  std::vector<Vec3> points;
  void describe(Describer& d) override;
  std::vector<Vec3> world_points() const;
};

}  // namespace kb
