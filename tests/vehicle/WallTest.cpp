// A vehicle by a wall: a scrape along it is one contact and a bounce off it another; the
// chase camera never goes into it and keeps the vehicle in sight.
#include <algorithm>
#include <cmath>
#include <string>

#include "VehicleFixture.h"
#include "physics/PhysicsFixture.h"
#include "platform/vehicle/ChaseCamera.h"

namespace {

using kbtest::contact_log;

// Flat ground, one long wall tagged Barrier along x = 4 (its face at x = 3.5) and one
// across the road behind the start (its face at z = -3), the Hatch at the origin facing
// +z, and a chase camera.
struct Wall : ::testing::Test {
  void SetUp() override {
    kb::TypeRegistry::add<kbtest::ContactLog>();
    contact_log().clear();
    ASSERT_EQ(t.load_text(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 100], "components": [{"type": "BoxCollider", "size": [60, 1, 300]}]},
      {"name": "Wall", "tag": "Barrier", "position": [4, 0.6, 100], "components": [{"type": "BoxCollider", "size": [1, 1.2, 200]}]},
      {"name": "BackWall", "tag": "Barrier", "position": [0, 1.5, -3.5], "components": [{"type": "BoxCollider", "size": [6, 3, 1]}]},
      {"name": "Camera", "position": [0, 3, -6], "components": [
        {"type": "Camera", "is_main": true}, {"type": "ChaseCamera", "distance": 7, "height": 2.8}]},
      {"include": "prefabs/vehicles/vehicle_0.json", "name": "Car", "position": [0, 0.7, 0],
       "components": [{"type": "ContactLog"}]}]})"),
              "");
    car().keyboard = false;
  }
  kb::VehicleController& car() { return *t.get<kb::VehicleController>("Car"); }
  kb::GameObject& camera() { return *t.find("Camera"); }
  int hits(const std::string& other) const {
    int n = 0;
    for (auto& e : contact_log()) n += e.self == "Car" && !e.trigger && e.other == other;
    return n;
  }
  void seconds(float s) { t.step(static_cast<int>(s / 0.02f + 0.5f), 0.02f); }
  kbtest::TestEngine t;
};

TEST_F(Wall, AScrapeAlongItIsOneContact) {
  seconds(0.5f);
  car().gas_input = 0.7f;
  seconds(2);
  // Steered into the wall and held there, the body grinding along it for three seconds.
  car().steer_input = 0.35f;
  seconds(3);
  kb::GameObject& c = *t.find("Car");
  EXPECT_GT(c.world_position().z, 18);
  EXPECT_GT(c.world_position().x, 2.3f) << "along the wall";
  EXPECT_GT(car().speed, 2) << "still moving";
  EXPECT_EQ(hits("Wall"), 1);
}

TEST_F(Wall, ABounceOffItIsASecondContact) {
  seconds(0.5f);
  // Straight at the wall at an angle, off it, and into it again.
  car().steer_input = 1;
  car().gas_input = 0.6f;
  while (hits("Wall") == 0 && t->time() < 10) seconds(0.02f);
  ASSERT_EQ(hits("Wall"), 1);
  car().steer_input = -1;
  seconds(1.5f);
  EXPECT_LT(t.find("Car")->world_position().x, 2.0f) << "off the wall again";
  EXPECT_EQ(hits("Wall"), 1);
  car().steer_input = 1;
  while (hits("Wall") == 1 && t->time() < 20) seconds(0.02f);
  EXPECT_EQ(hits("Wall"), 2);
}

// Distance from a point to the back wall's box (0 inside it).
float gap_to_back_wall(kb::Vec3 p) {
  const kb::Vec3 centre{0, 1.5f, -3.5f}, half{3, 1.5f, 0.5f};
  kb::Vec3 d{std::max(0.0f, std::abs(p.x - centre.x) - half.x),
             std::max(0.0f, std::abs(p.y - centre.y) - half.y),
             std::max(0.0f, std::abs(p.z - centre.z) - half.z)};
  return d.length();
}

TEST_F(Wall, TheChaseCameraNeverEntersAWallBehindTheVehicleAndKeepsItInSight) {
  auto* chase = t.get<kb::ChaseCamera>("Camera");
  auto check = [&](const char* when) {
    kb::Vec3 cam = camera().world_position();
    kb::Vec3 focus = t.find("Car")->world_position() + kb::Vec3{0, chase->look_height, 0};
    EXPECT_GE(gap_to_back_wall(cam), chase->clearance - 0.01f) << when;
    for (int k = 0; k <= 20; ++k)
      ASSERT_GT(gap_to_back_wall(cam + (focus - cam) * (k / 20.0f)), 0) << when << ": no sight";
    EXPECT_GT(camera().forward().dot((focus - cam).normalized()), 0.99f) << when;
  };
  // Its place, 7 m behind, is inside the wall: it finds another view of the car.
  seconds(1);
  check("at the start");
  // Driving away, it never enters the wall, and once clear it settles 7 m back.
  car().gas_input = 0.5f;
  for (int i = 0; i < 150 && !HasFailure(); ++i) {
    seconds(0.02f);
    check("driving off");
  }
  car().gas_input = 0;
  car().handbrake_input = true;
  seconds(4);
  kb::Vec3 cam = camera().world_position();
  kb::Vec3 carp = t.find("Car")->world_position();
  ASSERT_GT(carp.z, 10);
  kb::Vec3 back = carp - cam;
  EXPECT_NEAR(std::hypot(back.x, back.z), 7, 0.3f);
  EXPECT_NEAR(cam.y - carp.y, 2.8f, 0.3f);
}

}  // namespace
