// The specification bars: growth at SliderSpeed towards the vehicle's values, the stop just
// past them, the reset handlers, and the cases with nothing to read.
#include <gtest/gtest.h>

#include "ShowroomFixture.h"

namespace {

using kbtest::Showroom;

float bar(Showroom& s, const char* name) { return s.slider(std::string("UI/Bars/") + name).value; }

TEST(Bars, GrowAtTheirSpeedAndStopJustPastTheVehicleValues) {
  Showroom s(
      [](kb::PrefStore& p) { p.set_int("index", 1); });  // speed 0.5, brake 0.5, steering 0.6
  const float frame = 0.1f;
  const float step = 0.01f * frame;
  // After about 50 s of game time the speed bar passes 0.5 and stays within one step of it.
  for (int i = 0; i < 480; ++i) s.t.step(1, frame);
  EXPECT_LT(bar(s, "Speed"), 0.5f);
  for (int i = 0; i < 40; ++i) s.t.step(1, frame);
  EXPECT_GT(bar(s, "Speed"), 0.5f);
  EXPECT_LE(bar(s, "Speed"), 0.5f + step + 1e-5f);
  EXPECT_NEAR(bar(s, "Brake"), bar(s, "Speed"), 1e-6);
  float speed = bar(s, "Speed");
  for (int i = 0; i < 200; ++i) s.t.step(1, frame);
  EXPECT_FLOAT_EQ(bar(s, "Speed"), speed);
  EXPECT_GT(bar(s, "Steering"), 0.6f);
  EXPECT_LE(bar(s, "Steering"), 0.6f + step + 1e-5f);
}

TEST(Bars, ALowerVehicleKeepsTheBarsUntilAResetAndThenTheyRegrow) {
  Showroom s([](kb::PrefStore& p) { p.set_int("index", 3); }, "", R"(, "SliderSpeed": 1)");
  s.seconds(2);
  float speed = bar(s, "Speed");
  EXPECT_GT(speed, 0.9f);
  s.mc().PreviousVehicle();  // vehicle 2: every value lower
  s.seconds(1);
  EXPECT_FLOAT_EQ(bar(s, "Speed"), speed);
  auto* bars = GunSpecificationSlider::instance.get();
  for (const char* handler : {"LeftFunction", "RightFunction"}) {
    ASSERT_TRUE(s.t->call_method(bars, handler));
    EXPECT_EQ(bar(s, "Speed"), 0) << handler;
    EXPECT_EQ(bar(s, "Brake"), 0);
    EXPECT_EQ(bar(s, "Steering"), 0);
  }
  s.seconds(1);
  EXPECT_NEAR(bar(s, "Speed"), 0.6f, 0.03f);
  EXPECT_NEAR(bar(s, "Brake"), 0.7f, 0.03f);
  EXPECT_NEAR(bar(s, "Steering"), 0.5f, 0.03f);
}

TEST(Bars, StandStillWhenPausedAndStopAtTheSliderMaximum) {
  Showroom s({}, "", R"(, "SliderSpeed": 2, "speed": [1.5, 1, 1, 1])");
  float before = bar(s, "Speed");
  s.t->set_time_scale(0);
  s.seconds(1);
  EXPECT_EQ(bar(s, "Speed"), before);
  s.t->set_time_scale(1);
  s.seconds(2);
  EXPECT_FLOAT_EQ(bar(s, "Speed"), 1);  // the target is past the slider's end
}

TEST(Bars, NothingToReadLeavesTheBarsAlone) {
  {  // Tables shorter than the vehicle list.
    Showroom s(
        [](kb::PrefStore& p) { p.set_int("index", 3); }, "",
        R"(, "SliderSpeed": 1, "speed": [0.4], "brake": [], "steering": [0.1, 0.1, 0.1, 0.9])");
    s.seconds(1);
    EXPECT_EQ(bar(s, "Speed"), 0);
    EXPECT_EQ(bar(s, "Brake"), 0);
    EXPECT_GT(bar(s, "Steering"), 0.5f);
  }
  // A scene without the showroom component.

  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({"objects": [{"name": "Bars", "components": [
    {"type": "GunSpecificationSlider", "Speed": "Bar", "speed": [0.5], "SliderSpeed": 1}]},
    {"name": "Bar", "components": [{"type": "Slider"}]}]})"),
            "");
  t.run(1);
  EXPECT_EQ(t.get<kb::Slider>("Bar")->value, 0);
}

}  // namespace
