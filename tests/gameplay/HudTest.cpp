// The level's heads-up display in the gameplay scene: the mirror's switch lasts, the
// speed, gear and revs (seen and heard) follow the vehicle, and the mirror looks back
// from behind every vehicle without covering the road ahead.
#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "gameplay/GameManagerScript.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Ui.h"
#include "platform/physics/Colliders.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"
#include "state/Keys.h"

namespace {

struct Hud : ::testing::Test {
  void SetUp() override {
    t.prefs().set_int(kb::keys::NewCurrentLevel, 1);
    t.prefs().set_int(kb::keys::LeftDrive, 2);
    t.prefs().set_int(kb::keys::RightDrive, 1);
    ASSERT_EQ(t.load("GamePlay"), "");
    t.run(3.5);  // the driving controls show 3 s in
  }
  bool active(const std::string& path) {
    kb::GameObject* o = t.find(path);
    return o && o->active();
  }
  std::string text(const std::string& path) { return t.get<kb::Text>(path)->text; }
  void click(const std::string& path) { ASSERT_EQ(t->ui().click(*t.find(path)), "") << path; }
  kb::VehicleController& car() { return *kb::VehicleSceneManager::get().active_player_vehicle(); }
  kbtest::TestEngine t;
};

TEST_F(Hud, TheMirrorSwitchTurnsTheMirrorOffAndOnForGood) {
  const std::string on = "Canvas/AllButtonPanel/GearUpButton";
  const std::string off = "Canvas/AllButtonPanel/GearDownButton";
  ASSERT_TRUE(active("Canvas/BackMirrorOfCar"));
  ASSERT_TRUE(active(on));
  EXPECT_EQ(text(on + "/Label"), "MIRROR ON");
  click(on);
  t.step();
  EXPECT_FALSE(GameManagerScript::instance->BackMirrerFlag);
  t.run(1);  // the per-frame pass keeps it off
  EXPECT_FALSE(active("Canvas/BackMirrorOfCar"));
  EXPECT_FALSE(active("Vehicles/Car0/MirrorCamera"));
  EXPECT_FALSE(active(on));
  EXPECT_TRUE(active(off));
  EXPECT_EQ(text(off + "/Label"), "MIRROR OFF");
  click(off);
  t.run(1);
  EXPECT_TRUE(active("Canvas/BackMirrorOfCar"));
  EXPECT_TRUE(active("Vehicles/Car0/MirrorCamera"));
  EXPECT_TRUE(active(on));
}

TEST_F(Hud, SpeedAndGearFollowTheVehicle) {
  const std::string speed = "Canvas/Hud/SpeedBox/SpeedText";
  const std::string gear = "Canvas/Hud/GearBox/GearText";
  const std::string number = "Canvas/Hud/GearBox/GearNumber";
  EXPECT_EQ(text(speed), "0");
  EXPECT_EQ(text(gear), "D");
  EXPECT_EQ(text(number), "1");
  auto* revs = t.get<kb::Image>("Canvas/Hud/SpeedBox/Revs/Bar");
  ASSERT_NE(revs, nullptr);
  EXPECT_LT(revs->fill_amount, 0.05f) << "idling";
  const std::string pedals = "Canvas/AllDriveButtonPanel/LeftController/";
  ASSERT_EQ(t->ui().press(*t.find(pedals + "Gas")), "");
  t.run(4);
  EXPECT_EQ(text(speed), std::to_string(std::lround(car().speed * 3.6f)));
  EXPECT_GT(car().gear, 1);
  EXPECT_EQ(text(number), std::to_string(car().gear));
  EXPECT_GT(revs->fill_amount, 0.3f);
  // The engine is heard to rev as well.
  EXPECT_GT(t.get<kb::AudioSource>("Audio/EngineStart")->pitch, car().idle_pitch + 0.3f);
  // Braked to a stop and backing: reverse has no number.
  ASSERT_EQ(t->ui().release(*t.find(pedals + "Gas")), "");
  ASSERT_EQ(t->ui().press(*t.find(pedals + "Brake")), "");
  t.run(5);
  EXPECT_EQ(car().gear, -1);
  EXPECT_EQ(text(gear), "R");
  EXPECT_EQ(text(number), "");
}

TEST_F(Hud, TheMirrorLooksBackFromBehindEveryVehicleAndLeavesTheRoadAheadClear) {
  // Not over the middle of the screen's upper half, where the road runs away.
  kb::Rect mirror = t->ui().rect_of(*t.find("Canvas/BackMirrorOfCar"));
  for (float y : {120.0f, 200.0f, 300.0f}) EXPECT_FALSE(mirror.contains({640, y})) << y;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("vehicle " + std::to_string(i));
    kb::GameObject* car = t.find("Vehicles/Car" + std::to_string(i));
    kb::GameObject* cam = t.find("Vehicles/Car" + std::to_string(i) + "/MirrorCamera");
    ASSERT_TRUE(car && cam);
    // Behind the back of the body's box, looking back.
    auto* box = car->get_component<kb::BoxCollider>();
    ASSERT_NE(box, nullptr);
    kb::Vec3 local = cam->local_position();
    EXPECT_LT(local.z, box->center.get().z - box->size.get().z / 2);
    EXPECT_LT(cam->forward().dot(car->forward()), -0.95f);
  }
}

}  // namespace
