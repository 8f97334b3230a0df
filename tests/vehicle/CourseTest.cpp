// The test course: the chase camera and the autopilot driving it to the finish.
#include "VehicleFixture.h"
#include "physics/PhysicsFixture.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/RacingLine.h"

namespace {

using kbtest::contact_log;

struct Course : ::testing::Test {
  // The contact log is shared by all tests in the program, so it is emptied before each course.
  // ContactLog is registered as a type before one is added to the car, and it is added after the
  // load because the car comes from the scene.
  void SetUp() override {
    kb::TypeRegistry::add<kbtest::ContactLog>();
    contact_log().clear();
    ASSERT_EQ(t.load("TestCourse"), "");
    t.find("Car")->add_component<kbtest::ContactLog>();
  }
  kb::VehicleController& car() { return *t.get<kb::VehicleController>("Car"); }
  // Searches the whole log, so once the car has entered a trigger with this tag the answer stays
  // true.
  bool entered(const std::string& tag) const {
    for (auto& e : contact_log())
      if (e.self == "Car" && e.trigger && e.other_tag == tag) return true;
    return false;
  }
  int barrier_hits() const {
    int n = 0;
    for (auto& e : contact_log())
      n += e.self == "Car" && !e.trigger && (e.other_tag == "Barrier" || e.other_tag == "fail");
    return n;
  }
  kbtest::TestEngine t;
};

TEST_F(Course, TheChaseCameraFollowsTheVehicleFromBehind) {
  car().gas_input = 1;
  t.run(3);
  kb::GameObject& cam = *t.find("Main Camera");
  kb::Vec3 carp = t.find("Car")->world_position();
  kb::Vec3 camp = cam.world_position();
  // The car drives toward +z, so a smaller z is behind it. The last check, a dot product above
  // 0.95, keeps the car within about 18 degrees of the camera's viewing direction.
  EXPECT_LT(camp.z, carp.z - 4);
  EXPECT_GT(camp.y, carp.y + 1.5f);
  EXPECT_GT(cam.forward().dot((carp - camp).normalized()), 0.95f);
}

TEST_F(Course, TheAutopilotDrivesFromTheStartToTheFinishWithoutTouchingABarrier) {
  auto* pilot = t.find("Car")->add_component<kb::Autopilot>();
  // Ends the loop if the car never arrives, so the test fails at the next check instead of running
  // forever.
  double limit = 40;
  while (!entered("finish") && t->unscaled_time() < limit) t.step();
  EXPECT_TRUE(entered("finish"));
  EXPECT_EQ(barrier_hits(), 0);
  EXPECT_LT(t->unscaled_time(), 25.0);
  EXPECT_TRUE(car().pilot_engaged());
  // It keeps to the line until its end and holds the car there.
  t.run(10);
  EXPECT_TRUE(pilot->finished);
  EXPECT_EQ(barrier_hits(), 0);
  EXPECT_NEAR(car().speed, 0, 0.1f);
  // Switched off, the player's inputs drive again.
  pilot->set_enabled(false);
  EXPECT_FALSE(car().pilot_engaged());
  car().gas_input = 1;
  t.run(1);
  EXPECT_GT(car().speed, 1.0f);
}

TEST_F(Course, TheAutopilotUsesThePlayersInputsOnly) {
  auto* pilot = t.find("Car")->add_component<kb::Autopilot>();
  double max_steer = 0;
  float fastest = 0;
  bool braked = false;
  while (!entered("finish") && t->unscaled_time() < 40) {
    t.step();
    // Inputs are checked after every frame, because a single value out of range would be lost in
    // the maxima collected below.
    const kb::VehicleInputs& in = car().inputs();
    EXPECT_GE(in.gas, 0.0f);
    EXPECT_LE(in.gas, 1.0f);
    EXPECT_LE(std::abs(in.steer), 1.0f);
    max_steer = std::max(max_steer, static_cast<double>(std::abs(in.steer)));
    braked = braked || in.brake > 0;
    fastest = std::max(fastest, car().speed);
  }
  // The chicanes take real steering; their approach takes braking.
  EXPECT_GT(max_steer, 0.3);
  EXPECT_TRUE(braked);
  // The speed may exceed the cruise speed by 0.5 at most, which leaves room for the control to
  // overshoot a little.
  EXPECT_LE(fastest, pilot->cruise_speed + 0.5f);
}

}  // namespace
