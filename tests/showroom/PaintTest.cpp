// The paint shop: a palette colour paints the vehicle on display at once in its own
// material copies, is kept per vehicle, and is handed to gameplay on confirm.
#include <gtest/gtest.h>

#include "ShowroomFixture.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

namespace {

using kbtest::Showroom;
namespace keys = kb::keys;

const kb::Color kAuthored[] = {
    {0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.3f, 0.9f, 1}, {0.2f, 0.7f, 0.2f, 1}, {0.9f, 0.6f, 0.1f, 1}};
const kb::Color kTeal{0, 0.6f, 0.6f, 1}, kBlack{0.05f, 0.05f, 0.05f, 1}, kWhite{1, 1, 1, 1};

kb::MeshRenderer& renderer(Showroom& s, int car, const char* part) {
  return *s.t.get<kb::MeshRenderer>("Vehicles/Car" + std::to_string(car) + "/" + part);
}
kb::Color drawn(Showroom& s, int car, const char* part) {
  return renderer(s, car, part).current_material()->color;
}

TEST(Paint, AColourPaintsTheBodyOfTheVehicleShownInItsOwnCopies) {
  Showroom s([](kb::PrefStore& p) { p.set_int("index", 2); });
  s.silence();
  s.mc().CarColorChanger(1);
  EXPECT_TRUE(s.played("Audio/Paint"));
  EXPECT_EQ(s.t.prefs().get_int("2BodyPaint"), 2);
  for (const char* part : {"Body", "Roof"}) {
    EXPECT_EQ(drawn(s, 2, part), kTeal) << part;
    EXPECT_TRUE(renderer(s, 2, part).has_instance());
  }
  EXPECT_EQ(drawn(s, 2, "Cabin"), (kb::Color{0.1f, 0.1f, 0.15f, 1}));
  // The shared body material and the other vehicles keep their colours.
  EXPECT_EQ(renderer(s, 2, "Body").shared_material()->color, kAuthored[2]);
  for (int car : {0, 1, 3}) EXPECT_EQ(drawn(s, car, "Body"), kAuthored[car]);
}

TEST(Paint, NumbersOutsideThePaletteChangeNothingAndTheFactoryNumberRestores) {
  Showroom s;
  s.mc().CarColorChanger(2);
  for (int bad : {3, 12, -2}) {
    s.mc().CarColorChanger(bad);
    EXPECT_EQ(drawn(s, 0, "Body"), kBlack) << bad;
    EXPECT_EQ(s.t.prefs().get_int("0BodyPaint"), 3);
  }
  s.mc().CarColorChanger(MenuCars::kFactoryPaint);
  EXPECT_EQ(drawn(s, 0, "Body"), kAuthored[0]);
  EXPECT_EQ(drawn(s, 0, "Roof"), kAuthored[0]);
  EXPECT_EQ(s.t.prefs().get_int("0BodyPaint"), 0);
}

TEST(Paint, EachVehicleWearsItsPaintWhileBrowsingAndOnANewVisit) {
  Showroom s([](kb::PrefStore& p) {
    p.set_int("1BodyPaint", 1);   // white, from an earlier visit
    p.set_int("3BodyPaint", 40);  // a colour the palette no longer has
  });
  EXPECT_EQ(drawn(s, 1, "Body"), kWhite);
  EXPECT_EQ(drawn(s, 3, "Body"), kAuthored[3]);
  s.mc().NextVehicle();
  s.mc().NextVehicle();
  s.mc().CarColorChanger(1);
  s.mc().PreviousVehicle();
  EXPECT_EQ(drawn(s, 1, "Body"), kWhite);
  EXPECT_EQ(drawn(s, 2, "Body"), kTeal);
  s.revisit();
  EXPECT_EQ(drawn(s, 1, "Body"), kWhite);
  EXPECT_EQ(drawn(s, 2, "Body"), kTeal);
  EXPECT_EQ(drawn(s, 0, "Body"), kAuthored[0]);
}

TEST(Paint, ConfirmHandsThePaintOfTheChosenVehicleToGameplay) {
  struct Case {
    int paint;         // stored for the vehicle confirmed, 0 for none
    int waiting;       // "ColorBecomeChange" before the confirm, -1 absent
    int after;         // and after it, -1 absent
    kb::Color colour;  // "Color1".."Color3" after it
  };
  const Case cases[] = {
      {2, -1, 1, kTeal},          // painted: a colour waits for gameplay
      {3, 2, 1, kBlack},          // painted again after gameplay applied one
      {0, -1, -1, {0, 0, 0, 1}},  // never painted: nothing is written
      {0, 1, 0, {1, 1, 1, 1}},    // no paint, but another vehicle's colour waited
      {0, 2, 2, {1, 1, 1, 1}},    // an applied colour is left as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "paint " << c.paint << ", waiting " << c.waiting);
    Showroom s([&](kb::PrefStore& p) {
      p.set_int("index", 1);
      if (c.paint) p.set_int("1BodyPaint", c.paint);
      if (c.waiting >= 0) p.set_int("ColorBecomeChange", c.waiting);
      if (c.waiting >= 0) {
        p.set_float("Color1", 1);
        p.set_float("Color2", 1);
        p.set_float("Color3", 1);
      }
    });
    s.mc().LoadLevelSelectionFunction();
    kb::PrefStore& p = s.t.prefs();
    if (c.after < 0)
      EXPECT_FALSE(p.kind_of(keys::ColorBecomeChange));
    else
      EXPECT_EQ(p.get_int(keys::ColorBecomeChange), c.after);
    EXPECT_FLOAT_EQ(p.get_float(keys::Color1), c.colour.r);
    EXPECT_FLOAT_EQ(p.get_float(keys::Color2), c.colour.g);
    EXPECT_FLOAT_EQ(p.get_float(keys::Color3), c.colour.b);
  }
}

}  // namespace
