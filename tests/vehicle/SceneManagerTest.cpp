// The scene manager's player vehicle and the axle suspension setters.
#include "VehicleFixture.h"
#include "platform/vehicle/VehicleSettings.h"

namespace {

using kb::VehicleSceneManager;
using kbtest::VehicleTest;

// Wheels 0 and 1 are the front axle, 2 and 3 the rear. After each setter the other axle is read as
// well, so a call that spilled over to it would fail: the rear still reads its starting 0.25 after
// the front goes to 0.3.
TEST_F(VehicleTest, SuspensionSettersChangeBothWheelsOfOneAxleAtOnce) {
  seconds(1);
  auto& m = VehicleSceneManager::get();
  ASSERT_EQ(m.active_player_vehicle(), &car());
  m.set_front_suspension(&car(), 0.3f);
  EXPECT_FLOAT_EQ(car().wheel_suspension(0), 0.3f);
  EXPECT_FLOAT_EQ(car().wheel_suspension(1), 0.3f);
  EXPECT_FLOAT_EQ(car().wheel_suspension(2), 0.25f);
  EXPECT_FLOAT_EQ(car().wheel_suspension(3), 0.25f);
  m.set_rear_suspension(m.active_player_vehicle(), 0.1f);
  EXPECT_FLOAT_EQ(car().wheel_suspension(2), 0.1f);
  EXPECT_FLOAT_EQ(car().wheel_suspension(3), 0.1f);
  EXPECT_FLOAT_EQ(car().wheel_suspension(0), 0.3f);
  // No vehicle: nothing happens.
  m.set_front_suspension(nullptr, 0.9f);
  m.set_rear_suspension(nullptr, 0.9f);
  EXPECT_FLOAT_EQ(car().wheel_suspension(0), 0.3f);
  EXPECT_FLOAT_EQ(car().wheel_suspension(2), 0.1f);
}

TEST_F(VehicleTest, RaisedSuspensionLiftsTheBody) {
  seconds(2);
  // The car is placed at y = 0.6 and needs the two seconds to come to rest; read earlier, this
  // height could be that of a car still dropping.
  float low = car_object().world_position().y;
  // Called every frame with the same distances, as the tuning screen does.
  for (int i = 0; i < 120; ++i) {
    VehicleSceneManager::get().set_front_suspension(0.45f);
    VehicleSceneManager::get().set_rear_suspension(0.45f);
    t.step(1);
  }
  // From the starting 0.25 to 0.45 the body should rise by 0.45 - 0.25 = 0.2. The z check catches
  // a car that creeps along while the distances are set again and again.
  EXPECT_NEAR(car_object().world_position().y - low, 0.2f, 0.03f);
  EXPECT_NEAR(car_object().world_position().z, 0, 0.05f);
}

// Other begins inactive and Traffic has player set to false, which leaves Car as the one candidate
// at first. No frame runs between the changes, so the manager must answer correctly straight after
// each set_active or destroy.
TEST(VehicleSceneManagerRules, ThePlayerVehicleIsTheLastEnabledPlayerVehicle) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kbtest::flat_ground_with(R"(,
    {"include": "prefabs/vehicles/TestCar.json", "name": "Other", "active": false, "position": [10, 0.6, 0]},
    {"include": "prefabs/vehicles/TestCar.json", "name": "Traffic", "position": [-10, 0.6, 0],
     "set": {"VehicleController": {"player": false}}})")),
            "");
  auto& m = VehicleSceneManager::get();
  auto* car = t.get<kb::VehicleController>("Car");
  auto* other = t.get<kb::VehicleController>("Other");
  EXPECT_EQ(m.active_player_vehicle(), car);
  t.find("Other")->set_active(true);
  EXPECT_EQ(m.active_player_vehicle(), other);
  // Car stayed enabled throughout, so the manager has to fall back to it, not to null.
  t.find("Other")->set_active(false);
  EXPECT_EQ(m.active_player_vehicle(), car);
  t.find("Car")->set_active(false);
  EXPECT_EQ(m.active_player_vehicle(), nullptr);  // traffic is never the player's
  m.set_front_suspension(0.4f);                   // no player vehicle: nothing happens
  t.find("Car")->set_active(true);
  EXPECT_EQ(m.active_player_vehicle(), car);
  t->destroy(t.find("Car"));
  EXPECT_EQ(m.active_player_vehicle(), nullptr);
}

// The inner block ends the first engine with the style still at SteeringWheel, so the second
// engine shows that the choice does not carry over.
TEST(VehicleSettingsRules, TheStyleStartsAsTouchButtonsEachRun) {
  {
    kbtest::TestEngine t;
    EXPECT_EQ(kb::VehicleSettings::control_style(), kb::ControlStyle::TouchButtons);
    kb::VehicleSettings::set_control_style(kb::ControlStyle::SteeringWheel);
    EXPECT_EQ(kb::VehicleSettings::control_style(), kb::ControlStyle::SteeringWheel);
  }
  kbtest::TestEngine t;
  EXPECT_EQ(kb::VehicleSettings::control_style(), kb::ControlStyle::TouchButtons);
  // No scene is loaded into this engine; a vehicle here would be left over from an earlier one.
  EXPECT_EQ(VehicleSceneManager::get().active_player_vehicle(), nullptr);
}

}  // namespace
