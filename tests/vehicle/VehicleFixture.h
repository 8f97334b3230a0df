/*
 * Builds scene text with a ground box and one car, and gives tests a fixture that loads it before
 * each test. A test sets the pedals, advances time in fixed steps, then reads the car back through
 * lookups by name.
 */
#pragma once
// A headless engine with the test car on flat ground.
#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"

namespace kbtest {

// more_objects is pasted right after the Car entry, so it must be empty or start with a comma.
inline std::string flat_ground_with(const std::string& more_objects) {
  return R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [600, 1, 600]}]},
    {"include": "prefabs/vehicles/TestCar.json", "name": "Car", "position": [0, 0.6, 0]})" +
         more_objects + "]}";
}

struct VehicleTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(t.load_text(flat_ground_with("")), ""); }
  kb::VehicleController& car() { return *t.get<kb::VehicleController>("Car"); }
  kb::GameObject& car_object() { return *t.find("Car"); }
  kb::Rigidbody& rb() { return *t.get<kb::Rigidbody>("Car"); }
  void seconds(float s) {
    // Adding 0.5 rounds to the nearest whole step, where the cast alone would truncate.
    t.step(static_cast<int>(s / kb::Engine::kFixedStep + 0.5f), kb::Engine::kFixedStep);
  }
  void pedals(float gas, float brake, float steer = 0) {
    car().gas_input = gas;
    car().brake_input = brake;
    car().steer_input = steer;
  }
  TestEngine t;
};

}  // namespace kbtest
