/*
 * Checks how a level is set up from stored preferences. Each test fills the preference store in
 * the callback given to MiniLevel, then reads the outcome from the scene objects, the shared
 * materials, the UI texts or the store itself. The placement cases run as one parameterised test,
 * the colour and read-out checks as separate ones.
 */
#include <gtest/gtest.h>

#include "MiniLevel.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using kbtest::MiniLevel;
namespace keys = kb::keys;

namespace {

struct Placement {
  // Raw numbers as stored, which may lie outside the valid range: 9 is expected to give L2(Clone).
  int stored_level, stored_vehicle;
  const char* copy;     // the level copy's name
  const char* vehicle;  // the vehicle placed
  kb::Vec3 position;
  // In degrees, compared as a plain number with the Euler y, so -180 would not match 180.
  float yaw;
};

class SetupTest : public ::testing::TestWithParam<Placement> {};

TEST_P(SetupTest, CopiesTheStoredLevelAndPlacesTheStoredVehicle) {
  const Placement c = GetParam();
  MiniLevel m([&](kb::PrefStore& p) {
    p.set_int(keys::NewCurrentLevel, c.stored_level);
    p.set_int(keys::Index, c.stored_vehicle);
  });
  m.t.step();
  // Fatal on failure, because the next lines dereference SaveObject.
  ASSERT_TRUE(m.lm().SaveObject);
  EXPECT_EQ(m.lm().SaveObject->name(), c.copy);
  EXPECT_TRUE(m.lm().SaveObject->active());
  kb::GameObject* car = m.t.find(std::string("Vehicles/") + c.vehicle);
  EXPECT_TRUE(car->active());
  kb::Vec3 p = car->world_position();
  EXPECT_NEAR((p - c.position).length(), 0, 1e-4);
  EXPECT_NEAR(car->world_rotation().to_euler().y, c.yaw, 1e-3);
  int others = 0;
  // Each term adds 1 for an active vehicle other than the expected one.
  for (auto* v : m.t.find("Vehicles")->children()) others += v->active() && v != car;
  EXPECT_EQ(others, 0);
}

// Out-of-range numbers play the nearest level and vehicle 0; read-outs keep the stored number.
INSTANTIATE_TEST_SUITE_P(Cases, SetupTest,
                         ::testing::Values(Placement{0, 0, "L0(Clone)", "Car0", {0, 0, 5}, 90},
                                           Placement{1, 1, "L1(Clone)", "Car1", {110, 0, 0}, 180},
                                           Placement{9, 1, "L2(Clone)", "Car1", {0, 0, -7}, 0},
                                           Placement{-4, 7, "L0(Clone)", "Car0", {0, 0, 5}, 90}));

TEST(Setup, WaitingColourIsAppliedOnceToTheSharedMaterial) {
  MiniLevel m([](kb::PrefStore& p) {
    p.set_int(keys::ColorBecomeChange, 1);
    p.set_float(keys::Color1, 1);
    p.set_int(keys::Index, 1);
  });
  // Entry 1 matches the stored Index of 1.
  auto& mat = *m.lm().BodyMateriasls[1];
  EXPECT_EQ(mat.color, (kb::Color{1, 0, 0, 1}));
  EXPECT_EQ(m.t.prefs().get_int(keys::ColorBecomeChange), 2);
}

TEST(Setup, NoColourUnlessOneIsWaiting) {
  {
    MiniLevel m([](kb::PrefStore& p) {
      // 2 is the value left once a colour has been applied, so the stored Color1 must leave the
      // material white.
      p.set_int(keys::ColorBecomeChange, 2);
      p.set_float(keys::Color1, 1);
    });
    EXPECT_EQ(m.lm().BodyMateriasls[0]->color, (kb::Color{1, 1, 1, 1}));
    EXPECT_EQ(m.t.prefs().get_int(keys::ColorBecomeChange), 2);
  }
  MiniLevel empty;
  // With nothing stored, setup must not create the key either.
  EXPECT_FALSE(empty.t.prefs().kind_of(keys::ColorBecomeChange).has_value());
}

TEST(Setup, OutOfRangeLevelShowsTheStoredNumberAndUsesTheClampedMinutes) {
  MiniLevel m([](kb::PrefStore& p) { p.set_int(keys::NewCurrentLevel, 40); });
  m.t.run(0.5);
  EXPECT_EQ(m.text("UI/LevelText"), "40");
  EXPECT_EQ(m.text("UI/Minutes"), "1");  // level 2's entry
}

}  // namespace
