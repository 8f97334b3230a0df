// The raycast vehicle under the player's inputs.

#include <cmath>

#include "VehicleFixture.h"
#include "platform/physics/RaycastVehicle.h"

namespace {

using kbtest::VehicleTest;

TEST_F(VehicleTest, SettlesOnItsWheelsAtTheSuspensionHeight) {
  seconds(3);
  ASSERT_NE(car().raycast_vehicle(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(car().wheel_grounded(i)) << i;
  // Each spring carries a quarter of the weight: compression g / (4 stiffness) below
  // the rest length, plus the wheel radius under the mounts.
  float expected = 0.25f - 9.81f / (4 * 30) + 0.35f;
  EXPECT_NEAR(car_object().world_position().y, expected, 0.02f);
  EXPECT_NEAR(car().speed, 0, 0.02f);
  EXPECT_NEAR(car_object().world_position().z, 0, 0.02f);
}

TEST_F(VehicleTest, AcceleratesStraightUnderGasThenBrakesToAStop) {
  seconds(1);
  pedals(1, 0);
  seconds(3);
  EXPECT_GT(car().speed, 9.0f);
  EXPECT_GT(car_object().world_position().z, 12.0f);
  EXPECT_NEAR(car_object().world_position().x, 0, 0.1f);
  float z_at_brake = car_object().world_position().z;
  float v0 = car().speed;
  pedals(0, 1);
  float stop_time = 0;
  while (car().speed > 0.3f && stop_time < 5) {
    seconds(0.02f);
    stop_time += 0.02f;
  }
  // Full brake is 9 kN on 1.2 t: about 7.5 m/s².
  EXPECT_LT(stop_time, v0 / 6.0f);
  EXPECT_GT(stop_time, v0 / 9.0f);
  EXPECT_LT(car_object().world_position().z - z_at_brake, v0 * v0 / (2 * 6.0f));
  pedals(0, 0);
  seconds(1);
  EXPECT_NEAR(car().speed, 0, 0.05f);
  EXPECT_EQ(car().gear, 1);
}

TEST_F(VehicleTest, BrakeHeldAtAStandstillReversesAndGasGoesForwardAgain) {
  seconds(1);
  pedals(0, 1);
  seconds(2);
  EXPECT_EQ(car().gear, -1);
  EXPECT_LT(car().speed, -2.0f);
  EXPECT_LT(car_object().world_position().z, -1.0f);
  pedals(1, 0);
  seconds(3);
  EXPECT_GT(car().gear, 0);
  EXPECT_GT(car().speed, 2.0f);
}

TEST_F(VehicleTest, HandbrakeStopsWithoutReversing) {
  seconds(1);
  pedals(1, 0);
  seconds(2);
  pedals(0, 0);
  car().handbrake_input = true;
  seconds(3);
  EXPECT_NEAR(car().speed, 0, 0.05f);
  EXPECT_EQ(car().gear, 1);
}

// Positive steering turns toward +x, from the buttons' steer or the wheel's value alike.
TEST_F(VehicleTest, SteersTowardTheSideAsked) {
  struct Case {
    float steer, wheel;
    float sign;
  } cases[] = {{1, 0, 1}, {-1, 0, -1}, {0, 1, 1}, {0, -0.8f, -1}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "steer " << c.steer << " wheel " << c.wheel);
    rb().set_velocity({0, 0, 0});
    car_object().set_world_position({0, 0.6f, 0});
    car_object().set_world_rotation({});
    pedals(0, 0);
    car().wheel_input = 0;
    seconds(1);
    pedals(0.5f, 0, c.steer);
    car().wheel_input = c.wheel;
    seconds(3);
    kb::Vec3 p = car_object().world_position();
    EXPECT_GT(p.x * c.sign, 3.0f);
    EXPECT_GT(car_object().forward().x * c.sign, 0.3f);
    EXPECT_GT(car_object().up().y, 0.95f);  // still on its wheels
  }
}

TEST_F(VehicleTest, KinematicChassisStopsWithinOneStep) {
  seconds(1);
  pedals(1, 0);
  seconds(3);
  ASSERT_GT(car().speed, 8.0f);
  rb().set_kinematic(true);
  kb::Vec3 at = car_object().world_position();
  seconds(0.02f);
  EXPECT_NEAR((car_object().world_position() - at).length(), 0, 1e-4f);
  EXPECT_EQ(car().speed, 0.0f);
  seconds(2);  // gas still held
  EXPECT_NEAR((car_object().world_position() - at).length(), 0, 1e-4f);
  EXPECT_TRUE(car().kinematic());
}

TEST_F(VehicleTest, NothingMovesWhileTheTimeScaleIsZero) {
  seconds(1);
  pedals(1, 0);
  seconds(1);
  t->set_time_scale(0);
  kb::Vec3 at = car_object().world_position();
  t.step(120);
  EXPECT_EQ(car_object().world_position(), at);
  t->set_time_scale(1);
  t.step(30);
  EXPECT_GT(car_object().world_position().z, at.z + 0.5f);
}

TEST_F(VehicleTest, WheelObjectsFollowTheSimulatedWheels) {
  seconds(1);
  pedals(1, 0, 0.6f);
  seconds(2);
  t.step(1);  // late update places the wheels
  kb::GameObject* fl = t.find("Car/WheelFL");
  kb::GameObject* rr = t.find("Car/WheelRR");
  ASSERT_TRUE(fl && rr);
  EXPECT_NEAR(fl->world_position().y, 0.35f, 0.03f);  // wheel centres at the radius
  // Each wheel object stands where the vehicle itself places that wheel after the step:
  // steered at the front, spun by the distance rolled.
  kb::RaycastVehicle* v = car().raycast_vehicle();
  const char* names[] = {"Car/WheelFL", "Car/WheelFR", "Car/WheelRL", "Car/WheelRR"};
  for (int i = 0; i < 4; ++i) {
    kb::WheelTransform placed = v->wheel_world_transform(i);
    kb::GameObject* w = t.find(names[i]);
    kb::Vec3 p = w->world_position();
    EXPECT_NEAR(p.x, placed.position.x, 1e-3f) << names[i];
    EXPECT_NEAR(p.y, placed.position.y, 1e-3f) << names[i];
    EXPECT_NEAR(p.z, placed.position.z, 1e-3f) << names[i];
    kb::Quat q = w->world_rotation();
    kb::Quat bq = placed.rotation;
    float dot = q.x * bq.x + q.y * bq.y + q.z * bq.z + q.w * bq.w;
    EXPECT_GT(std::abs(dot), 0.9999f) << names[i];
  }
  kb::Vec3 ahead = fl->forward();
  EXPECT_GT(ahead.dot(car_object().right()), 0.1f);  // steering right turns the front wheel
}

}  // namespace
