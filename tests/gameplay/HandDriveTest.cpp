/*
 * Checks how HandDriveControls picks one of two mirrored control sets and turns held buttons into
 * steer, gas and brake values. The stored LeftDrive and RightDrive values select the set, and the
 * control style in VehicleSettings decides between the wheel and the steer buttons inside it. The
 * tests change a setting or press a control, step the engine and then read flags or inputs,
 * because the controls follow in the next frame and not at once. The scene also holds a
 * GameManagerScript, whose handlers change the same settings.
 */
#include <gtest/gtest.h>

#include "MiniLevel.h"
#include "gameplay/HandDriveControls.h"
#include "platform/engine/PrefStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/Keys.h"

namespace keys = kb::keys;
using kb::ControlStyle;
using kb::VehicleSettings;

namespace {

// Both control layouts as the scene authors them: steering on the left with pedals on the
// right, and the mirror.
const char* kControls = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManagerScript",
     "LeftController": "Canvas/Drive/Left", "RightController": "Canvas/Drive/Right",
     "ShowCircleLeftHandSideSteering": "Canvas/LeftCircle",
     "ShowCircleRightHandSideSteering": "Canvas/RightCircle"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "LeftCircle"}, {"name": "RightCircle"},
    {"name": "Drive", "components": [{"type": "HandDriveControls",
       "leftButton": "./Left/SteerL", "rightButton": "./Left/SteerR", "steeringWheel": "./Left/Wheel",
       "gasButton": "./Left/Gas", "brakeButton": "./Left/Brake", "gradualGasButton": "./Gradual",
       "leftButtonRight": "./Right/SteerL", "rightButtonRight": "./Right/SteerR",
       "steeringWheelRight": "./Right/Wheel", "gasButtonLeft": "./Right/Gas",
       "brakeButtonLeft": "./Right/Brake"}],
     "children": [
       {"name": "Gradual", "rect": {"anchor": [0.5, 1], "position": [0, -60], "size": [80, 80]},
        "components": [{"type": "Image"}, {"type": "HoldButton", "gradual": true}]},
       {"name": "Left", "children": [
         {"name": "SteerL", "rect": {"anchor": [0, 1], "position": [90, -90], "size": [120, 120]}, "components": [{"type": "Image"}, {"type": "HoldButton"}]},
         {"name": "SteerR", "rect": {"anchor": [0, 1], "position": [230, -90], "size": [120, 120]}, "components": [{"type": "Image"}, {"type": "HoldButton"}]},
         {"name": "Wheel", "rect": {"anchor": [0, 1], "position": [160, -160], "size": [220, 220]}, "components": [{"type": "Image"}, {"type": "SteeringWheel"}]},
         {"name": "Gas", "rect": {"anchor": [1, 1], "position": [-90, -90], "size": [120, 160]}, "components": [{"type": "Image"}, {"type": "HoldButton"}]},
         {"name": "Brake", "rect": {"anchor": [1, 1], "position": [-230, -90], "size": [120, 120]}, "components": [{"type": "Image"}, {"type": "HoldButton"}]}]},
       {"name": "Right", "active": false, "children": [
         {"name": "SteerL", "rect": {"anchor": [1, 1], "position": [-230, -90], "size": [120, 120]}, "components": [{"type": "Image"}, {"type": "HoldButton"}]},
         {"name": "SteerR", "rect": {"anchor": [1, 1], "position": [-90, -90], "size": [120, 120]}, "components": [{"type": "Image"}, {"type": "HoldButton"}]},
         {"name": "Wheel", "rect": {"anchor": [1, 1], "position": [-160, -160], "size": [220, 220]}, "components": [{"type": "Image"}, {"type": "SteeringWheel"}]},
         {"name": "Gas", "rect": {"anchor": [0, 1], "position": [90, -90], "size": [120, 160]}, "components": [{"type": "Image"}, {"type": "HoldButton"}]},
         {"name": "Brake", "rect": {"anchor": [0, 1], "position": [230, -90], "size": [120, 120]}, "components": [{"type": "Image"}, {"type": "HoldButton"}]}]}]}]}
]})";

struct HandDrive : ::testing::Test {
  // The value 2 marks the chosen side and 1 the other: load(2, 1) gives the left-hand set, load(1,
  // 2) the right-hand set, and load(0, 0) stands for a player who has never chosen. The values are
  // stored before the scene loads, and the single step lets the layout take effect before a test
  // looks at it.
  void load(int left, int right) {
    t.prefs().set_int(keys::LeftDrive, left);
    t.prefs().set_int(keys::RightDrive, right);
    ASSERT_EQ(t.load_text(kControls, "GamePlay"), "");
    t.step();
    hd = t.get<HandDriveControls>("Canvas/Drive");
  }
  // Reads the object's own flag, not its parents'. A control can therefore count as shown while
  // the layout above it is off, which lets a test check each set by itself.
  bool shown(const std::string& p) { return t.find("Canvas/Drive/" + p)->active_self(); }
  kbtest::TestEngine t;
  HandDriveControls* hd = nullptr;
};

TEST_F(HandDrive, RightHandLevelShowsTheRightLayout) {
  load(1, 2);
  EXPECT_TRUE(t.find("Canvas/Drive/Right")->active_self());
  EXPECT_FALSE(t.find("Canvas/Drive/Left")->active_self());
  EXPECT_TRUE(t.find("Canvas/RightCircle")->active_self());
  EXPECT_FALSE(t.find("Canvas/LeftCircle")->active_self());
}

// The right-hand set has its pedals on the left edge of the screen, so the scene wires Right/Gas
// to gasButtonLeft and Right/Brake to brakeButtonLeft. A value of 1 from gas() shows that those
// fields are the ones being read.
TEST_F(HandDrive, WheelStyleRightHandReadsTheRightSet) {
  load(1, 2);
  VehicleSettings::set_control_style(ControlStyle::SteeringWheel);
  t.step();
  EXPECT_TRUE(shown("Right/Wheel"));
  EXPECT_FALSE(shown("Left/Wheel"));
  EXPECT_FALSE(shown("Right/SteerL"));
  EXPECT_FALSE(shown("Right/SteerR"));
  ASSERT_EQ(t->ui().press(*t.find("Canvas/Drive/Right/Gas")), "");
  t.step();
  EXPECT_FLOAT_EQ(hd->gas(), 1);
  EXPECT_FLOAT_EQ(hd->brake(), 0);
  // Gas has not been released, so both pedals are held from here on; the brake must still read 1.
  ASSERT_EQ(t->ui().press(*t.find("Canvas/Drive/Right/Brake")), "");
  t.step();
  EXPECT_FLOAT_EQ(hd->brake(), 1);
}

// The style is set before the load, so the wheel is already in place after the first frame and the
// later switch to buttons is the only change under test.
TEST_F(HandDrive, SwitchingToButtonsUnderLeftHandTakesOneFrame) {
  VehicleSettings::set_control_style(ControlStyle::SteeringWheel);
  load(2, 1);
  EXPECT_TRUE(shown("Left/Wheel"));
  EXPECT_FALSE(shown("Left/SteerL"));
  // The brake pedal was moved aside while the wheel showed; buttons bring it home.
  auto* brake = t.find("Canvas/Drive/Left/Brake")->get_component<kb::RectTransform>();
  kb::Vec2 home = brake->position;
  // Any place other than home would do. The scene gives the brake an x of -230, so -400 makes sure
  // the final comparison passes only if the switch puts the pedal back.
  brake->position = {-400, -90};
  VehicleSettings::set_control_style(ControlStyle::TouchButtons);
  t.step();
  EXPECT_FALSE(shown("Left/Wheel"));
  EXPECT_TRUE(shown("Left/SteerL"));
  EXPECT_TRUE(shown("Left/SteerR"));
  EXPECT_EQ(brake->position, home);
}

TEST_F(HandDrive, PressingRightHandWhileDrivingMovesTheControlsNextFrame) {
  VehicleSettings::set_control_style(ControlStyle::TouchButtons);
  load(2, 1);
  ASSERT_EQ(t->ui().press(*t.find("Canvas/Drive/Left/SteerL")), "");
  t.step();
  EXPECT_FLOAT_EQ(hd->steer_left(), 1);
  // The handler stores the new side at once, which is why both values are checked before any step.
  // The controls themselves change over in the next frame.
  GameManagerScript::instance->RightDriveFunction();
  EXPECT_EQ(t.prefs().get_int(keys::LeftDrive), 1);
  EXPECT_EQ(t.prefs().get_int(keys::RightDrive), 2);
  t.step();
  EXPECT_FLOAT_EQ(hd->steer_left(), 0);  // read from the right-hand set now
  ASSERT_EQ(t->ui().press(*t.find("Canvas/Drive/Right/SteerR")), "");
  t.step();
  EXPECT_FLOAT_EQ(hd->steer_right(), 1);
}

// With neither side chosen, the style is not applied either: the wheel and the steer buttons both
// stay on as authored although the wheel style is set, and a held gas button leaves gas() at 0
// even after three frames.
TEST_F(HandDrive, NeverChosenLeavesControlsAndInputsAlone) {
  load(0, 0);
  // Nothing applied a layout: both stay as authored.
  EXPECT_TRUE(t.find("Canvas/Drive/Left")->active_self());
  EXPECT_FALSE(t.find("Canvas/Drive/Right")->active_self());
  VehicleSettings::set_control_style(ControlStyle::SteeringWheel);
  ASSERT_EQ(t->ui().press(*t.find("Canvas/Drive/Left/Gas")), "");
  t.step(3);
  EXPECT_TRUE(shown("Left/SteerL"));
  EXPECT_TRUE(shown("Left/Wheel"));
  EXPECT_FLOAT_EQ(hd->gas(), 0);
}

TEST_F(HandDrive, StyleHandlersOfTheLevel) {
  load(2, 1);
  GameManagerScript& gm = *GameManagerScript::instance;
  // No step is needed here, since the handlers write the style directly. The same call gives
  // buttons the first time and the wheel the second, so its result depends on the current style.
  gm.ControlllerChangerFunction();
  EXPECT_EQ(VehicleSettings::control_style(), ControlStyle::TouchButtons);
  gm.ControlllerChangerFunction();
  EXPECT_EQ(VehicleSettings::control_style(), ControlStyle::SteeringWheel);
  gm.LeftRightControll();
  EXPECT_EQ(VehicleSettings::control_style(), ControlStyle::TouchButtons);
}

}  // namespace
