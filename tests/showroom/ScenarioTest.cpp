// Players' runs through the automation driver on the game's own content: buy, tune and paint
// a vehicle, drive a level with it and come home to it; a paint that reaches gameplay again
// after a relaunch, and a vehicle never painted that keeps its colour; a paint that lasts
// from level to level, and the authored colour chosen back.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "gameplay/DriverPipe.h"

namespace {

using json = nlohmann::json;

const std::string kUi = "Showroom/UI/";
const json kTeal = {0.075, 0.627, 0.627};    // PaintTeal, #13a0a0
const json kRed = {0.784, 0.063, 0.18};      // PaintRed, #c8102e
const json kPickup = {0.235, 0.561, 0.227};  // vehicle 2's own colour, #3c8f3a

struct Player {
  kbtest::DriverPipe d;
  explicit Player(const std::string& prefs) : d({"--prefs", prefs}) {}

  json ok(const json& cmd) {
    json a = d.send(cmd);
    EXPECT_TRUE(a.value("ok", false)) << cmd.dump() << " -> " << a.dump();
    return a;
  }
  void step(int frames = 2) { ok({{"op", "step"}, {"frames", frames}}); }
  void click(const std::string& path) {
    ok({{"op", "click"}, {"path", kUi + path}});
    step();
  }
  void set_int(const char* key, int value) {
    ok({{"op", "prefs.set"}, {"key", key}, {"type", "int"}, {"value", value}});
  }
  json pref(const char* key, const char* type = "int") {
    return ok({{"op", "prefs.get"}, {"key", key}, {"type", type}})["value"];
  }
  // The main menu scene with its panel put away, as its play button leaves it.
  void open_showroom(const char* scene = "Mainmenu") {
    ok({{"op", "load"}, {"scene", scene}});
    step(3);
    ok({{"op", "activate"}, {"path", "Canvas/MainMenu"}, {"active", false}});
    step(3);
  }
  void browse_to(int n) {
    for (int i = 0; i < n; ++i) click("PlayButtonPanel/RightArrow");
  }
  // Confirms the vehicle shown; level selection would then store level 0 and open gameplay.
  void confirm_and_play() {
    click("PlayButtonPanel/SelectButton");
    EXPECT_EQ(ok({{"op", "scene"}})["last_requested"]["name"], "LevelSelection");
    set_int("NewCurrentLevel", 0);
    ok({{"op", "load"}, {"scene", "GamePlay"}});
    step(3);
  }
  // Buys vehicle 2 with 8000 coins, paints it red and plays level 0 with it.
  void buy_pickup_paint_it_red_and_play() {
    set_int("Coins", 8000);
    open_showroom();
    browse_to(2);
    click("PlayButtonPanel/Purchase/BuyButton");
    click("PlayButtonPanel/UpgradeButton");
    click("UpgradePanel/PaintTabButton");
    click("UpgradePanel/PaintTab/PaintRed");
    click("UpgradePanel/DoneButton");
    confirm_and_play();
  }
  json colour(const std::string& path) {
    json m = ok({{"op", "material"}, {"path", path}});
    return m["color"];
  }
};

void expect_colour(const json& got, const json& want) {
  ASSERT_TRUE(got.is_array()) << got.dump();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i].get<double>(), want[i].get<double>(), 2e-3) << i;
}

TEST(ShowroomScenario, BuyTunePaintDriveAndComeHomeToTheSameVehicle) {
  Player p(":memory:");
  ASSERT_TRUE(p.d.running());
  p.set_int("Coins", 12000);
  p.open_showroom();
  EXPECT_EQ(p.ok({{"op", "text"}, {"path", kUi + "TopBar/CoinBox/CoinText"}})["text"], "12000");
  p.browse_to(3);
  EXPECT_EQ(p.ok({{"op", "text"}, {"path", kUi + "TopBar/NameBox/NameText"}})["text"], "RALLY");
  EXPECT_EQ(p.ok({{"op", "text"}, {"path", kUi + "PlayButtonPanel/Purchase/PriceText"}})["text"],
            "12000");
  p.click("PlayButtonPanel/Purchase/BuyButton");
  EXPECT_EQ(p.pref("Coins"), 0);
  EXPECT_EQ(p.pref("purchased3"), 1);

  p.click("PlayButtonPanel/UpgradeButton");
  for (int i = 0; i < 5; ++i) p.click("UpgradePanel/SuspensionTab/FrontPlus");
  for (int i = 0; i < 3; ++i) p.click("UpgradePanel/SuspensionTab/RearMinus");
  p.click("UpgradePanel/PaintTabButton");
  p.click("UpgradePanel/PaintTab/PaintTeal");
  json body = p.ok({{"op", "material"}, {"path", "Showroom/Vehicles/Rally/Body"}});
  expect_colour(body["color"], kTeal);
  EXPECT_FALSE(body["shared"]);
  p.click("UpgradePanel/DoneButton");
  json v = p.ok({{"op", "vehicle"}});
  EXPECT_EQ(v["path"], "Showroom/Vehicles/Rally");
  EXPECT_NEAR(v["suspension"]["front"].get<double>(), 0.35, 1e-4);
  EXPECT_NEAR(v["suspension"]["rear"].get<double>(), 0.19, 1e-4);

  p.confirm_and_play();
  EXPECT_EQ(p.pref("index"), 3);
  EXPECT_EQ(p.pref("ColorBecomeChange"), 2);
  expect_colour(p.colour("Vehicles/Car3/Body"), kTeal);
  p.ok({{"op", "wait"}, {"path", "Canvas/AllDriveButtonPanel"}, {"max_seconds", 5}});
  EXPECT_EQ(p.ok({{"op", "vehicle"}})["path"], "Vehicles/Car3");
  p.ok({{"op", "autopilot"}, {"on", true}});
  p.ok({{"op", "wait"}, {"path", "Canvas/CompletePanel"}, {"max_seconds", 90}});
  EXPECT_EQ(p.pref("OpenLevels"), 1);  // level 0 finished: it pays nothing, unlocks level 1
  p.ok({{"op", "click"}, {"path", "Canvas/CompletePanel/Card/HomeButton"}});
  p.step(3);
  EXPECT_EQ(p.ok({{"op", "scene"}})["name"], "MainMenu");
  EXPECT_TRUE(p.ok({{"op", "object"}, {"path", "Canvas/MainMenu"}})["active"]);
  EXPECT_EQ(p.pref("Home"), 2);

  p.ok({{"op", "activate"}, {"path", "Canvas/MainMenu"}, {"active", false}});
  p.step(3);
  EXPECT_TRUE(p.ok({{"op", "object"}, {"path", "Showroom/Vehicles/Rally"}})["active"]);
  EXPECT_NEAR(
      p.ok({{"op", "slider"}, {"path", kUi + "UpgradePanel/SuspensionTab/FrontSlider"}})["value"]
          .get<double>(),
      0.7, 1e-4);
  EXPECT_NEAR(
      p.ok({{"op", "slider"}, {"path", kUi + "UpgradePanel/SuspensionTab/RearSlider"}})["value"]
          .get<double>(),
      0.38, 1e-4);
  v = p.ok({{"op", "vehicle"}});
  EXPECT_EQ(v["path"], "Showroom/Vehicles/Rally");
  EXPECT_NEAR(v["suspension"]["front"].get<double>(), 0.35, 1e-4);
  expect_colour(p.colour("Showroom/Vehicles/Rally/Body"), kTeal);
  EXPECT_TRUE(p.ok({{"op", "object"}, {"path", kUi + "PlayButtonPanel/SelectButton"}})["active"]);
  p.ok({{"op", "quit"}});
}

TEST(ShowroomScenario,
     APaintReachesGameplayAgainAfterARelaunchAndAnUnpaintedVehicleKeepsItsColour) {
  kb::test::TempDir dir;
  const std::string prefs = dir.file("prefs.sqlite3");
  {
    Player p(prefs);
    ASSERT_TRUE(p.d.running());
    p.buy_pickup_paint_it_red_and_play();
    expect_colour(p.colour("Vehicles/Car2/Body"), kRed);
    EXPECT_EQ(p.pref("ColorBecomeChange"), 2);
    p.ok({{"op", "quit"}});
  }
  Player p(prefs);
  ASSERT_TRUE(p.d.running());
  p.open_showroom("MainMenu");
  EXPECT_TRUE(p.ok({{"op", "object"}, {"path", "Showroom/Vehicles/Pickup"}})["active"]);
  expect_colour(p.colour("Showroom/Vehicles/Pickup/Body"), kRed);
  p.confirm_and_play();
  expect_colour(p.colour("Vehicles/Car2/Body"), kRed);
  EXPECT_EQ(p.pref("ColorBecomeChange"), 2);

  // Vehicle 0 was never painted: gameplay shows it in its own colour (#d8332a).
  p.open_showroom();
  p.click("PlayButtonPanel/LeftArrow");
  p.click("PlayButtonPanel/LeftArrow");
  p.confirm_and_play();
  EXPECT_EQ(p.pref("index"), 0);
  expect_colour(p.colour("Vehicles/Car0/Body"), json{0.847, 0.2, 0.165});
  EXPECT_EQ(p.pref("ColorBecomeChange"), 2);
  p.ok({{"op", "quit"}});
}

// Gameplay paints the vehicle's shared body material once; that colour lasts for the run as
// the player goes from level to level, until the authored colour is chosen back.
TEST(ShowroomScenario, APaintLastsFromLevelToLevelAndTheOwnColourCanBeChosenBack) {
  Player p(":memory:");
  ASSERT_TRUE(p.d.running());
  p.buy_pickup_paint_it_red_and_play();
  expect_colour(p.colour("Vehicles/Car2/Body"), kRed);
  for (int level : {0, 1}) {  // the same level again, then the next one
    p.set_int("NewCurrentLevel", level);
    p.ok({{"op", "load"}, {"scene", "GamePlay"}});
    p.step(3);
    EXPECT_EQ(p.pref("ColorBecomeChange"), 2);
    expect_colour(p.colour("Vehicles/Car2/Body"), kRed);
  }

  p.open_showroom();
  expect_colour(p.colour("Showroom/Vehicles/Pickup/Body"), kRed);
  p.click("PlayButtonPanel/UpgradeButton");
  p.click("UpgradePanel/PaintTabButton");
  p.click("UpgradePanel/PaintTab/OriginalButton");
  expect_colour(p.colour("Showroom/Vehicles/Pickup/Body"), kPickup);
  p.click("UpgradePanel/DoneButton");
  p.confirm_and_play();
  expect_colour(p.colour("Vehicles/Car2/Body"), kPickup);
  p.ok({{"op", "load"}, {"scene", "GamePlay"}});
  p.step(3);
  expect_colour(p.colour("Vehicles/Car2/Body"), kPickup);
  p.ok({{"op", "quit"}});
}

}  // namespace
