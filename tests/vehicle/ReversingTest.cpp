// The autopilot on a line with a cusp: forward past a bay, stop, then back into it.
#include <cmath>
#include <sstream>

#include "VehicleFixture.h"
#include "physics/PhysicsFixture.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"

namespace {

using kbtest::contact_log;

// A bay on the right of a road heading +z: its centre line at z = 11, its mouth at x = 11,
// its back wall at x = 17. The line runs up the road to z = 20.5, then backs round a 7 m
// arc and straight into the bay, ending 1.5 m short of the back wall.
std::string bay_scene() {
  std::ostringstream line;
  line << "[[0,0,0],[0,0,6],[0,0,12],[0,0,20.5],[0,0,18]";
  for (int k = 1; k <= 9; ++k) {
    double a = k * 10 * M_PI / 180;
    line << ",[" << 7 - 7 * std::cos(a) << ",0," << 18 - 7 * std::sin(a) << "]";
  }
  line << ",[11,0,11],[15.5,0,11]]";
  auto wall = [](const char* name, double x, double z, double sx, double sz) {
    std::ostringstream o;
    o << R"(,{"name": ")" << name << R"(", "tag": "Barrier", "position": [)" << x << ",0.6," << z
      << R"(], "components": [{"type": "BoxCollider", "size": [)" << sx << ",1.2," << sz << "]}]}";
    return o.str();
  };
  return kbtest::flat_ground_with(
      R"(,{"name": "Line", "components": [{"type": "RacingLine", "points": )" + line.str() +
      R"(, "cusps": [3]}]})" + wall("FarWall", -3.5, 10, 1, 40) +
      wall("BaySideNear", 14.5, 8.3, 7, 1) + wall("BaySideFar", 14.5, 13.7, 7, 1) +
      wall("BayBack", 17.5, 11, 1, 6.4) + wall("RoadEnd", 4, 27, 16, 1));
}

TEST(Reversing, TheAutopilotStopsAtTheCuspAndBacksIntoTheBay) {
  kb::TypeRegistry::add<kbtest::ContactLog>();
  contact_log().clear();
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(bay_scene()), "");
  t.find("Car")->add_component<kbtest::ContactLog>();
  auto& car = *t.get<kb::VehicleController>("Car");
  auto* pilot = t.find("Car")->add_component<kb::Autopilot>();

  bool reversed = false;
  float furthest = 0;
  while (!pilot->finished && t->unscaled_time() < 40) {
    t.step();
    furthest = std::max(furthest, t.find("Car")->world_position().z);
    if (pilot->reversing && car.gear < 0 && car.speed < -1) reversed = true;
  }
  ASSERT_TRUE(pilot->finished);
  EXPECT_TRUE(reversed);
  t.run(1);
  for (auto& e : contact_log()) ADD_FAILURE() << e.self << " touched " << e.other;
  // Went up to the cusp (the origin within reach of it), not into the end wall...
  EXPECT_NEAR(furthest, 20.5, 0.5f);
  // ...and stands in the bay facing out, its rear axle at the end of the line.
  kb::GameObject& o = *t.find("Car");
  kb::Vec3 rear = o.world_position() + o.forward() * car.rear_axle;
  EXPECT_NEAR(rear.x, 15.5, 0.5f);
  EXPECT_NEAR(rear.z, 11, 0.5f);
  EXPECT_LT(o.forward().x, -0.95f);
  EXPECT_NEAR(car.speed, 0, 0.1f);
}

TEST(Reversing, StretchBoundsKeepTheCuspsInsideTheLineInOrder) {
  kb::RacingLine l;
  l.points.resize(6);
  struct Case {
    std::vector<int> cusps;
    std::vector<int> bounds;
  } cases[] = {
      {{}, {0, 5}},
      {{3}, {0, 3, 5}},
      {{4, 2, 2}, {0, 2, 4, 5}},
      {{0, 5, -1, 9}, {0, 5}},  // the ends and outside are no cusps
  };
  for (const Case& c : cases) {
    l.cusps = c.cusps;
    EXPECT_EQ(l.stretch_bounds(), c.bounds);
  }
}

}  // namespace
