// The touch controls: shown by the control style, read every frame, handed to the
// player vehicle; a layout may replace the per-frame pass.
#include "VehicleFixture.h"
#include "platform/engine/Ui.h"
#include "platform/vehicle/MobileControls.h"
#include "platform/vehicle/VehicleSettings.h"

namespace {

using kb::ControlStyle;
using kb::VehicleSettings;

std::string controls_scene(const std::string& controls_type) {
  return kbtest::flat_ground_with(R"(,
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Left", "rect": {"anchor": [0, 1], "position": [100, -100], "size": [120, 120]},
       "components": [{"type": "Image"}, {"type": "HoldButton"}]},
      {"name": "Right", "rect": {"anchor": [0, 1], "position": [260, -100], "size": [120, 120]},
       "components": [{"type": "Image"}, {"type": "HoldButton"}]},
      {"name": "Wheel", "rect": {"anchor": [0, 1], "position": [180, -160], "size": [240, 240]},
       "components": [{"type": "Image"}, {"type": "SteeringWheel"}]},
      {"name": "Gas", "rect": {"anchor": [1, 1], "position": [-100, -100], "size": [120, 160]},
       "components": [{"type": "Image"}, {"type": "HoldButton"}]},
      {"name": "Brake", "rect": {"anchor": [1, 1], "position": [-260, -100], "size": [120, 160]},
       "components": [{"type": "Image"}, {"type": "HoldButton"}]},
      {"name": "Slow", "rect": {"anchor": [1, 1], "position": [-420, -100], "size": [120, 160]},
       "components": [{"type": "Image"}, {"type": "HoldButton", "gradual": true, "ramp_seconds": 1}]}]},
    {"name": "Controls", "components": [{"type": ")" +
                                  controls_type + R"(", "leftButton": "Canvas/Left",
      "rightButton": "Canvas/Right", "steeringWheel": "Canvas/Wheel", "gasButton": "Canvas/Gas",
      "brakeButton": "Canvas/Brake", "gradualGasButton": "Canvas/Slow"}]})");
}

struct Controls : ::testing::Test {
  void load(const std::string& type = "MobileControls") {
    ASSERT_EQ(t.load_text(controls_scene(type)), "");
  }
  kb::VehicleController& car() { return *t.get<kb::VehicleController>("Car"); }
  kb::HoldButton& button(const char* name) {
    return *t.get<kb::HoldButton>(std::string("Canvas/") + name);
  }
  bool shown(const char* name) { return t.find(std::string("Canvas/") + name)->active_self(); }
  kbtest::TestEngine t;
};

TEST_F(Controls, TouchButtonStyleShowsTheSteerButtonsAndHandsThePedals) {
  load();
  t.step();
  EXPECT_TRUE(shown("Left"));
  EXPECT_TRUE(shown("Right"));
  EXPECT_FALSE(shown("Wheel"));
  button("Gas").press();
  button("Right").press();
  t.step();
  EXPECT_EQ(car().gas_input, 1.0f);
  EXPECT_EQ(car().steer_input, 1.0f);
  EXPECT_EQ(car().brake_input, 0.0f);
  t.run(2);
  EXPECT_GT(car().speed, 3.0f);
  EXPECT_GT(t.find("Car")->world_position().x, 0.3f);
  button("Gas").release();
  button("Right").release();
  button("Brake").press();
  button("Left").press();
  t.step();
  EXPECT_EQ(car().gas_input, 0.0f);
  EXPECT_EQ(car().brake_input, 1.0f);
  EXPECT_EQ(car().steer_input, -1.0f);
}

TEST_F(Controls, SteeringWheelStyleShowsTheWheelAndHandsItsValue) {
  load();
  t.step();
  VehicleSettings::set_control_style(ControlStyle::SteeringWheel);
  t.step();
  EXPECT_TRUE(shown("Wheel"));
  EXPECT_FALSE(shown("Left"));
  EXPECT_FALSE(shown("Right"));
  kb::Vec2 c = t->ui().rect_of(*t.find("Canvas/Wheel")).center();
  t->input().queue_pointer(kb::PointerEvent::Kind::Down, 1, c);
  t.step();
  t->input().queue_pointer(kb::PointerEvent::Kind::Move, 1, c + kb::Vec2{-90, 0});
  t.step();
  float wheel = t.get<kb::SteeringWheel>("Canvas/Wheel")->value;
  EXPECT_LT(wheel, -0.3f);
  EXPECT_FLOAT_EQ(car().wheel_input, wheel);
  // Back to buttons: the wheel hides (and lets go), the buttons come back.
  VehicleSettings::set_control_style(ControlStyle::TouchButtons);
  t.step();
  EXPECT_FALSE(shown("Wheel"));
  EXPECT_TRUE(shown("Left"));
  t.step();
  EXPECT_EQ(car().wheel_input, 0.0f);
}

// A touch on the gas drives the physics step of the very frame that handles it: the
// controls read the pedal after the input and before the fixed steps.
TEST_F(Controls, ATouchReachesTheVehicleInTheFrameThatHandlesIt) {
  load();
  t.step(60, kb::Engine::kFixedStep);  // settled on its wheels
  ASSERT_EQ(car().inputs().gas, 0.0f);
  kb::Vec2 at = t->ui().rect_of(*t.find("Canvas/Gas")).center();
  t->input().queue_pointer(kb::PointerEvent::Kind::Down, 1, at);
  t.step(1, kb::Engine::kFixedStep);  // one frame, one physics step
  EXPECT_EQ(car().inputs().gas, 1.0f) << "the step of this frame used the pedal";
  EXPECT_GT(car().forward_speed(), 0.02f) << "and was pushed by it";
  // And letting go stops the drive in the frame of the release.
  t->input().queue_pointer(kb::PointerEvent::Kind::Up, 1, at);
  t.step(1, kb::Engine::kFixedStep);
  EXPECT_EQ(car().inputs().gas, 0.0f);
}

TEST_F(Controls, GradualGasRampsAndAddsToTheGasPedal) {
  load();
  button("Slow").press();
  t.run(0.5);
  EXPECT_NEAR(car().gas_input, 0.5f, 0.05f);
  button("Gas").press();
  t.step();
  EXPECT_EQ(car().gas_input, 1.0f);  // the sum stays a pedal value
}

TEST_F(Controls, NoPlayerVehicleMeansNothingIsHanded) {
  load();
  t.find("Car")->set_active(false);
  button("Gas").press();
  t.step(3);
  EXPECT_EQ(car().gas_input, 0.0f);
}

// A layout that reads a pedal of its own and leaves the controls as authored.
class OnePedalControls : public kb::MobileControls {
  KB_COMPONENT(OnePedalControls)
 public:
  kb::Ref<kb::HoldButton> pedal;
  void describe(kb::Describer& d) override {
    describe_base(d);
    d.field("pedal", pedal);
  }
  void step() override {
    gas_input = value_of(pedal.get() ? pedal : gasButton);
    brake_input = 0;
    hand_inputs();
  }
};

TEST_F(Controls, ALayoutReplacesThePerFramePass) {
  kb::TypeRegistry::add<OnePedalControls>(100);
  load("OnePedalControls");
  auto* layout = t.get<OnePedalControls>("Controls");
  ASSERT_NE(layout, nullptr);
  EXPECT_TRUE(layout->gasButton);  // the base fields are wired for the layout too
  button("Gas").press();
  t.step(2);
  // In the touch-button style the base pass would have hidden the wheel.
  EXPECT_TRUE(shown("Wheel"));
  EXPECT_EQ(car().gas_input, 1.0f);
}

}  // namespace
