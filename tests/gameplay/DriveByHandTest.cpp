// A player's run through the automation driver: a level and a vehicle stored, the
// gameplay scene loaded, the gas held and the steer buttons pressed on the on-screen
// controls until the finish, then the completion panel's read-outs and the coins.
#include <gtest/gtest.h>

#include <cmath>

#include "DriverPipe.h"

namespace {

using json = nlohmann::json;

const std::string kControls = "Canvas/AllDriveButtonPanel/LeftController/";

double yaw_to(const json& from, const json& to) {
  return std::atan2(to[0].get<double>() - from[0].get<double>(),
                    to[2].get<double>() - from[2].get<double>()) *
         180 / M_PI;
}

double wrap(double deg) {
  while (deg > 180) deg -= 360;
  while (deg < -180) deg += 360;
  return deg;
}

TEST(DriveByHand, OnScreenControlsTakeTheVehicleToTheFinish) {
  kbtest::DriverPipe d({"--prefs", ":memory:"});
  ASSERT_TRUE(d.running());
  auto ok = [&](const json& cmd) {
    json a = d.send(cmd);
    EXPECT_TRUE(a.value("ok", false)) << cmd.dump() << " -> " << a.dump();
    return a;
  };
  ok({{"op", "prefs.set"}, {"key", "NewCurrentLevel"}, {"type", "int"}, {"value", 2}});
  ok({{"op", "prefs.set"}, {"key", "OpenLevels"}, {"type", "int"}, {"value", 2}});
  ok({{"op", "prefs.set"}, {"key", "index"}, {"type", "int"}, {"value", 1}});
  ok({{"op", "prefs.set"}, {"key", "LeftDrive"}, {"type", "int"}, {"value", 2}});
  ok({{"op", "prefs.set"}, {"key", "RightDrive"}, {"type", "int"}, {"value", 1}});
  ok({{"op", "load"}, {"scene", "GamePlay"}});
  // The driving controls show 3 s into the level.
  ok({{"op", "wait"}, {"path", "Canvas/AllDriveButtonPanel"}, {"max_seconds", 5}});
  json copy = ok({{"op", "get"},
                  {"path", "GameManager"},
                  {"component", "LevelManagerScript"},
                  {"field", "SaveObject"}})["value"];
  json line = ok(
      {{"op", "get"}, {"path", copy}, {"component", "RacingLine"}, {"field", "points"}})["value"];
  ASSERT_GE(line.size(), 2u);
  // The points are the line's own; its level copy stands where its template stood.
  json origin = ok({{"op", "object"}, {"path", copy}})["position"];
  for (auto& p : line)
    p = json::array({p[0].get<double>() + origin[0].get<double>(), p[1],
                     p[2].get<double>() + origin[2].get<double>()});

  ok({{"op", "press"}, {"path", kControls + "Gas"}});
  // The press reaches the vehicle in the next frame, the one that handles it.
  ok({{"op", "step"}, {"frames", 1}});
  EXPECT_EQ(ok({{"op", "vehicle"}})["inputs"]["gas"], 1);
  std::string held;  // the steer button held now
  bool gas = true;
  bool done = false;
  size_t target = 1;
  for (int i = 0; i < 3000 && !done; ++i) {
    json v = ok({{"op", "vehicle"}});
    json pos = v["position"];
    // Aim at the first line point at least 7 m ahead.
    auto dist = [&](const json& p) {
      return std::hypot(p[0].get<double>() - pos[0].get<double>(),
                        p[2].get<double>() - pos[2].get<double>());
    };
    while (target + 1 < line.size() && dist(line[target]) < 7) ++target;
    double error = wrap(yaw_to(pos, line[target]) - v["rotation"][1].get<double>());
    std::string want = error > 4 ? "SteerRight" : error < -4 ? "SteerLeft" : "";
    if (want != held) {
      if (!held.empty()) ok({{"op", "release"}, {"path", kControls + held}});
      if (!want.empty()) ok({{"op", "press"}, {"path", kControls + want}});
      held = want;
    }
    bool want_gas = v["speed"].get<double>() < (std::fabs(error) > 15 ? 4.0 : 7.0);
    if (want_gas != gas) {
      ok({{"op", want_gas ? "press" : "release"}, {"path", kControls + "Gas"}});
      gas = want_gas;
    }
    ok({{"op", "step"}, {"frames", 3}});
    done = ok({{"op", "object"}, {"path", "Canvas/CompletePanel"}})["active"].get<bool>();
    ASSERT_FALSE(ok({{"op", "object"}, {"path", "Canvas/FailPanel"}})["active"].get<bool>())
        << "failed at " << pos.dump();
  }
  ASSERT_TRUE(done) << "the finish was not reached";
  // Level 2 from an empty purse: 40 bonus, 2 x 70 + 40 coins.
  EXPECT_EQ(ok({{"op", "text"}, {"path", "Canvas/CompletePanel/Card/BonusRow/DollarText"}})["text"],
            "40");
  EXPECT_EQ(
      ok({{"op", "text"}, {"path", "Canvas/CompletePanel/Card/CoinsRow/TotalCoinText"}})["text"],
      "180");
  EXPECT_EQ(ok({{"op", "prefs.get"}, {"key", "Coin"}, {"type", "int"}})["value"], 40);
  EXPECT_EQ(ok({{"op", "prefs.get"}, {"key", "Coins"}, {"type", "int"}})["value"], 180);
  EXPECT_EQ(ok({{"op", "prefs.get"}, {"key", "OpenLevels"}, {"type", "int"}})["value"], 3);
  ok({{"op", "quit"}});
}

}  // namespace
