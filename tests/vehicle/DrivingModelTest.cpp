// The shape of the driving model, per vehicle of the line-up, on a long flat road: how
// fast it gets off the line, where it tops out, how it coasts, and that its automatic
// gearbox goes up through the gears and back down.
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/vehicle/VehicleController.h"

namespace {

struct Shape {
  friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.prefab; }
  const char* prefab;
  float to60_min, to60_max;    // seconds from a standstill to 60 km/h at full gas
  float top_min, top_max;      // m/s after 40 s of full gas
  float coast_min, coast_max;  // m/s left 5 s after letting go at 20 m/s
  int gears;
};

class DrivingModel : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    // Road tiles rather than one huge box: the wheel rays stay on them.
    std::string tiles;
    for (int i = 0; i < 8; ++i)
      tiles += R"({"name": "Road)" + std::to_string(i) + R"(", "position": [0, -0.5, )" +
               std::to_string(-100 + 250 * i) +
               R"(], "components": [{"type": "BoxCollider", "size": [40, 1, 250]}]},)";
    ASSERT_EQ(t.load_text(R"({"objects": [)" + tiles + R"({"include": "prefabs/vehicles/)" +
                          GetParam().prefab + R"(", "name": "Car", "position": [0, 0.7, 0]}]})"),
              "");
    car = t.get<kb::VehicleController>("Car");
    ASSERT_NE(car, nullptr);
    car->keyboard = false;
    step(1.0f);  // settle on the wheels
  }
  // Whole fixed steps; records every gear it passes through.
  void step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kb::Engine::kFixedStep + 0.5f); ++i) {
      t.step(1, kb::Engine::kFixedStep);
      if (gears.empty() || gears.back() != car->gear) gears.push_back(car->gear);
    }
  }
  kbtest::TestEngine t;
  kb::VehicleController* car = nullptr;
  std::vector<int> gears;
};

TEST_P(DrivingModel, PullsOffStronglyTapersToItsTopSpeedAndCoastsDown) {
  const Shape& s = GetParam();
  gears.clear();
  car->gas_input = 1;
  float t60 = 0;
  while (car->speed < 60 / 3.6f && t60 < 20) {
    step(kb::Engine::kFixedStep);
    t60 += kb::Engine::kFixedStep;
  }
  EXPECT_GE(t60, s.to60_min);
  EXPECT_LE(t60, s.to60_max);
  // Weaker with every gear: the last ten seconds of the forty gain little.
  step(40 - t60 - 10);
  float at30 = car->speed;
  step(10);
  float at40 = car->speed;
  EXPECT_GE(at40, s.top_min);
  EXPECT_LE(at40, s.top_max);
  EXPECT_LT(at40 - at30, 1.5f) << "still far from its top speed";
  std::vector<int> up;
  for (int i = 1; i <= s.gears; ++i) up.push_back(i);
  EXPECT_EQ(gears, up) << "up through every gear in order";

  // Braked to a stop it is back in first, having shifted down one gear at a time.
  gears.clear();
  car->gas_input = 0;
  car->handbrake_input = true;
  step(6);
  car->handbrake_input = false;
  EXPECT_NEAR(car->speed, 0, 0.05f);
  ASSERT_FALSE(gears.empty());
  EXPECT_EQ(gears.back(), 1);
  for (size_t i = 1; i < gears.size(); ++i) EXPECT_EQ(gears[i], gears[i - 1] - 1);

  // Let go at 20 m/s: air drag, rolling and the engine slow it down.
  car->gas_input = 1;
  while (car->speed < 20) step(kb::Engine::kFixedStep);
  car->gas_input = 0;
  step(5);
  EXPECT_GE(car->speed, s.coast_min);
  EXPECT_LE(car->speed, s.coast_max);
}

// The slowest and the fastest of the line-up; the course tool's `course.py vehicles`
// prints the emulator's figures for all six.
INSTANTIATE_TEST_SUITE_P(
    Lineup, DrivingModel,
    ::testing::Values(Shape{"vehicle_0.json", 4.7f, 5.8f, 29.0f, 30.5f, 15.8f, 18.0f, 4},
                      Shape{"vehicle_5.json", 3.1f, 3.9f, 47.5f, 51.0f, 14.0f, 16.5f, 6}),
    [](const auto& info) { return std::string(info.param.prefab).substr(0, 9); });

}  // namespace
