// The tuning panel: the per-vehicle suspension keys written every frame and applied to the
// vehicle on display, restored on a new visit and kept while browsing; the speed read-out;
// the step buttons; the panel and its tabs.
#include <gtest/gtest.h>

#include "ShowroomFixture.h"
#include "platform/engine/PrefStore.h"
#include "platform/vehicle/VehicleSceneManager.h"

namespace {

using kbtest::Showroom;

// Moves the sliders only. The store and the wheels take the values over in the next frame, so step
// the engine before checking either of them.
void set_sliders(Showroom& s, float front, float rear) {
  s.slider("UI/Tuning/Front").set_value(front);
  s.slider("UI/Tuning/Rear").set_value(rear);
}

TEST(Tuning, SlidersAreStoredForTheVehicleShownAndHalfTheirValueIsItsTravel) {
  // The stored "index" decides which vehicle is on display after the load, here Car2, and with it
  // the number that leads the suspension keys.
  Showroom s([](kb::PrefStore& p) { p.set_int("index", 2); });
  set_sliders(s, 0.6f, 0.2f);
  s.physics_step();
  EXPECT_FLOAT_EQ(s.t.prefs().get_float("2FrountSuspension"), 0.6f);
  EXPECT_FLOAT_EQ(s.t.prefs().get_float("2RareSuspension"), 0.2f);
  ASSERT_EQ(kb::VehicleSceneManager::get().active_player_vehicle(), &s.car(2));
  // Wheels 0 and 1 are the front axle and take half of 0.6, which is 0.3; wheels 2 and 3 are the
  // rear axle and take half of 0.2, which is 0.1. Different values on the two sliders reveal
  // swapped axles.
  for (int wheel : {0, 1}) EXPECT_FLOAT_EQ(s.car(2).wheel_suspension(wheel), 0.3f);
  for (int wheel : {2, 3}) EXPECT_FLOAT_EQ(s.car(2).wheel_suspension(wheel), 0.1f);
  // A slider at 0 passes a travel of 0.
  set_sliders(s, 0, 0);
  s.physics_step();
  EXPECT_FLOAT_EQ(s.car(2).wheel_suspension(0), 0);
  EXPECT_FLOAT_EQ(s.car(2).wheel_suspension(3), 0);
  // Vehicle 0 was never on display, so no key may exist for it. This catches writes that use a
  // fixed number instead of the vehicle shown.
  EXPECT_FALSE(s.t.prefs().kind_of("0FrountSuspension"));
}

TEST(Tuning, RaisingTheSlidersLiftsTheBodyOnItsLiveSuspension) {
  Showroom s;
  // The car is authored above its resting height, so it needs time to settle; a height read at
  // once would mix the settling with the lift.
  s.seconds(1.5);
  float rest = s.t.find("Vehicles/Car0")->world_position().y;
  set_sliders(s, 0.9f, 0.9f);
  s.seconds(1.5);
  // 0.5 -> 0.9 is 0.2 m more travel on both axles.
  EXPECT_NEAR(s.t.find("Vehicles/Car0")->world_position().y - rest, 0.2f, 0.04f);
}

// Browses from vehicle 2 to 3 and back, then loads the scene again, giving each vehicle its own
// pair of values so that a mix-up shows.
TEST(Tuning, EachVehicleKeepsItsTuningWhileBrowsingAndOnANewVisit) {
  Showroom s([](kb::PrefStore& p) { p.set_int("index", 2); });
  set_sliders(s, 0.6f, 0.2f);
  s.physics_step();
  // Vehicle 3 was never tuned: the sliders show their authored values, and vehicle 2's
  // tuning stays stored.
  s.mc().NextVehicle();
  // Checked before any step: browsing itself must change the sliders. If they still held 0.6 at
  // the next frame, that frame would store vehicle 2's tuning under vehicle 3's key.
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Front").value, 0.5f);
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Rear").value, 0.5f);
  s.physics_step();
  EXPECT_FLOAT_EQ(s.t.prefs().get_float("3FrountSuspension"), 0.5f);
  EXPECT_FLOAT_EQ(s.car(3).wheel_suspension(0), 0.25f);
  EXPECT_FLOAT_EQ(s.t.prefs().get_float("2FrountSuspension"), 0.6f);
  set_sliders(s, 0.9f, 0.7f);
  s.physics_step();
  // Back to vehicle 2: its own tuning comes back.
  s.mc().PreviousVehicle();
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Front").value, 0.6f);
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Rear").value, 0.2f);
  s.physics_step();
  EXPECT_FLOAT_EQ(s.car(2).wheel_suspension(0), 0.3f);

  s.revisit();
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Front").value, 0.6f);
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Rear").value, 0.2f);
  // The sliders are written to the store every frame, including the first after a load. The stored
  // 0.6 survives only if it is put into the slider before that write; otherwise the authored 0.5
  // would replace it.
  EXPECT_FLOAT_EQ(s.t.prefs().get_float("2FrountSuspension"), 0.6f);
  s.mc().NextVehicle();
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Front").value, 0.9f);
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Rear").value, 0.7f);
}

TEST(Tuning, StoredTuningOutsideTheSliderRangeIsHeldInIt) {
  Showroom s([](kb::PrefStore& p) {
    p.set_float("0FrountSuspension", 7.0f);
    p.set_int("0RareSuspension", 1);  // the wrong type reads as absent
  });
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Front").value, 1.0f);
  EXPECT_FLOAT_EQ(s.slider("UI/Tuning/Rear").value, 0.5f);
  // The travel comes from the held value: 7.0 becomes 1.0, and half of that is 0.5, not 3.5.
  EXPECT_FLOAT_EQ(s.car(0).wheel_suspension(0), 0.5f);
}

TEST(Tuning, SpeedReadOutShowsTheIntegerPartOfTheSlider) {
  struct Case {
    float min, max, value;
    int shown;
  };
  // The game's own slider runs 100 to 200 km/h; on a 0..1 slider only 1.0 reads 1.
  const Case cases[] = {{100, 200, 120, 120},
                        {100, 200, 120.96f, 120},
                        {100, 200, 200, 200},
                        {0, 1, 0.96f, 0},
                        {0, 1, 1.0f, 1}};
  Showroom s;
  // The fixture's speed slider is authored at 120 on a range of 100 to 200, so the first step
  // alone must produce this number.
  EXPECT_EQ(s.mc().CarSpeedValues, 120);
  for (const Case& c : cases) {
    kb::Slider& speed = s.slider("UI/Tuning/Speed");
    // The range is set before the value, so that the value is judged against the new limits; 0.96,
    // for one, lies outside the earlier range of 100 to 200.
    speed.min = c.min;
    speed.max = c.max;
    speed.set_value(c.value);
    s.t.step();
    // The fraction is dropped, not rounded: 120.96 gives 120 and 0.96 gives 0. The same integer
    // must reach the field, the store and the text.
    EXPECT_EQ(s.mc().CarSpeedValues, c.shown) << c.value;
    EXPECT_EQ(s.t.prefs().get_int("CarSpeedValue"), c.shown);
    EXPECT_EQ(s.text("UI/Tuning/SpeedText"), std::to_string(c.shown));
  }
}

TEST(Tuning, StepButtonsMoveFourPercentOfTheRangeAndStopAtItsEnds) {
  struct Case {
    const char* handler;
    const char* slider;
    float before, after;
  };
  // Four percent is 0.04 on the suspension sliders and 4 on the speed slider. From 0.98 a step
  // would reach 1.02 and is held at 1.0; the rows that begin at an end must stay there.
  const Case cases[] = {
      {"CarFrount_suspension_sliderPositiveFunction", "Front", 0.5f, 0.54f},
      {"CarFrount_suspension_sliderNegativeFunction", "Front", 0.5f, 0.46f},
      {"CarRare_suspension_sliderPositiveFunction", "Rear", 0.98f, 1.0f},
      {"CarRare_suspension_sliderPositiveFunction", "Rear", 1.0f, 1.0f},
      {"CarRare_suspension_sliderNegativeFunction", "Rear", 0.0f, 0.0f},
      {"Car_Speed_sliderPositiveFunction", "Speed", 120, 124},
      {"Car_Speed_sliderNegativeFunction", "Speed", 120, 116},
      {"Car_Speed_sliderNegativeFunction", "Speed", 100, 100},
      {"Car_Speed_sliderPositiveFunction", "Speed", 200, 200},
  };
  Showroom s;
  for (const Case& c : cases) {
    kb::Slider& slider = s.slider(std::string("UI/Tuning/") + c.slider);
    slider.set_value(c.before);
    s.silence();
    // Handlers are called by name, the way a scene refers to them, so this also fails if a method
    // isn't registered under that exact spelling.
    ASSERT_TRUE(s.t->call_method(&s.mc(), c.handler));
    EXPECT_NEAR(slider.value, c.after, 1e-5) << c.handler << " from " << c.before;
    // The sound is expected on every press, even when the slider is already at its end and doesn't
    // move.
    EXPECT_TRUE(s.played("Audio/Spring"));
  }
  // Twenty-five presses cross the speed range in whole kilometres per hour.
  s.slider("UI/Tuning/Speed").set_value(100);
  // 25 steps of 4 cover the 100 between the ends. The read-out drops fractions, so a sum slightly
  // short of 200 would show 199.
  for (int i = 0; i < 25; ++i) s.mc().Car_Speed_sliderPositiveFunction();
  s.t.step();
  EXPECT_EQ(s.text("UI/Tuning/SpeedText"), "200");
}

TEST(Tuning, ThePanelOpensInPlaceOfThePlayButtons) {
  Showroom s;
  // The second round shows that closing leaves the panel ready to open again.
  for (int i = 0; i < 2; ++i) {
    s.silence();
    s.mc().UpgradeFunction();
    EXPECT_TRUE(s.mc().UpgradeFlag);
    EXPECT_TRUE(s.active("UI/Tuning"));
    EXPECT_FALSE(s.active("UI/PlayButtons"));
    s.mc().UpgradeFunction();
    EXPECT_FALSE(s.mc().UpgradeFlag);
    EXPECT_FALSE(s.active("UI/Tuning"));
    EXPECT_TRUE(s.active("UI/PlayButtons"));
    EXPECT_FALSE(s.played("Audio/Click"));
  }
}

TEST(Tuning, TabsShowOneOfThreeAndOtherNumbersOnlyClick) {
  Showroom s;
  s.mc().UpgradeFunction();
  struct Case {
    int number;
    bool tab0, tab1, tab2;
  };
  // The order of the rows matters: 3 and -1 match no tab, so they must leave Tab1 as the row with
  // 1 left it.
  const Case cases[] = {{2, false, false, true},
                        {0, true, false, false},
                        {1, false, true, false},
                        {3, false, true, false},
                        {-1, false, true, false}};
  for (const Case& c : cases) {
    s.silence();
    s.mc().PropertiesFunction(c.number);
    EXPECT_TRUE(s.played("Audio/Click"));
    EXPECT_EQ(s.active("UI/Tuning/Tab0"), c.tab0) << c.number;
    EXPECT_EQ(s.active("UI/Tuning/Tab1"), c.tab1) << c.number;
    EXPECT_EQ(s.active("UI/Tuning/Tab2"), c.tab2) << c.number;
  }
}

TEST(Tuning, RimButtonsChangeNothing) {
  Showroom s;
  // The per-frame writes are done before the first dump, so a difference afterwards can come only
  // from the two calls.
  s.physics_step();
  auto before = s.t.prefs().dump();
  s.mc().Up_rim_colo(1);
  s.mc().RimSecletBtnclick(2);
  auto after = s.t.prefs().dump();
  // Stops the test when the counts differ, because the loop indexes both dumps with the size of
  // the first.
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(before[i].key, after[i].key);
    EXPECT_EQ(before[i].value, after[i].value);
  }
}

}  // namespace
