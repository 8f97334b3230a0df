#pragma once
// A level of the real game played through the automation driver as a player's thumbs
// would: the on-screen gas held or let go to keep a speed, a steer button held while the
// racing line bends away, into a wall on purpose, and the fail panel's restart.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "gameplay/DriverPipe.h"

namespace kbtest {

class LevelDrive {
 public:
  using json = nlohmann::json;
  static constexpr const char* kControls = "Canvas/AllDriveButtonPanel/LeftController/";

  explicit LevelDrive(DriverPipe& d) : d_(d) {}

  json ok(const json& cmd) {
    json a = d_.send(cmd);
    EXPECT_TRUE(a.value("ok", false)) << cmd.dump() << " -> " << a.dump();
    return a;
  }

  // The level and vehicle the gameplay scene builds, left-hand controls.
  void store(int level, int vehicle) {
    for (auto [key, value] : {std::pair{"NewCurrentLevel", level},
                              {"OpenLevels", level},
                              {"index", vehicle},
                              {"LeftDrive", 2},
                              {"RightDrive", 1}})
      ok({{"op", "prefs.set"}, {"key", key}, {"type", "int"}, {"value", value}});
  }

  // Loads the gameplay scene and waits for the driving controls.
  void start() {
    ok({{"op", "load"}, {"scene", "GamePlay"}});
    wait_for_controls();
  }

  // Gas and a steer button held into the walls until the level fails; true when it did.
  bool crash(int max_frames = 1200) {
    hold("Gas", true);
    ok({{"op", "step"}, {"frames", 40}});
    hold("SteerLeft", true);
    json a =
        d_.send({{"op", "wait"}, {"path", "Canvas/FailPanel"}, {"max_seconds", max_frames / 60.0}});
    release_all();
    return a.value("ok", false);
  }

  // The fail panel's restart: the level again from its start.
  void restart() {
    ok({{"op", "click"}, {"path", "Canvas/FailPanel/Card/RestartButton"}});
    held_.clear();  // the controls of the old scene are gone with it
    wait_for_controls();
  }

  // Follows the racing line to the finish; true when the completion panel showed.
  bool finish(int max_steps = 3000) {
    read_line();
    size_t target = 1;
    for (int i = 0; i < max_steps; ++i) {
      json v = ok({{"op", "vehicle"}});
      json pos = v["position"];
      auto dist = [&](const json& p) {
        return std::hypot(p[0].get<double>() - pos[0].get<double>(),
                          p[2].get<double>() - pos[2].get<double>());
      };
      // Aim at the first line point at least 7 m ahead.
      while (target + 1 < line_.size() && dist(line_[target]) < 7) ++target;
      const json& to = line_[target];
      double yaw = std::atan2(to[0].get<double>() - pos[0].get<double>(),
                              to[2].get<double>() - pos[2].get<double>()) *
                   180 / M_PI;
      double error = std::remainder(yaw - v["rotation"][1].get<double>(), 360.0);
      hold("SteerRight", error > 4);
      hold("SteerLeft", error < -4);
      hold("Gas", v["speed"].get<double>() < (std::fabs(error) > 15 ? 4.0 : 7.0));
      ok({{"op", "step"}, {"frames", 3}});
      if (ok({{"op", "object"}, {"path", "Canvas/CompletePanel"}})["active"].get<bool>()) {
        release_all();
        return true;
      }
    }
    return false;
  }

  void release_all() {
    for (std::string b : std::set<std::string>(held_)) hold(b, false);
  }

 private:
  void wait_for_controls() {
    ok({{"op", "wait"}, {"path", "Canvas/AllDriveButtonPanel"}, {"max_seconds", 5}});
  }

  void hold(const std::string& button, bool on) {
    if (held_.count(button) == static_cast<size_t>(on)) return;
    ok({{"op", on ? "press" : "release"}, {"path", kControls + button}});
    if (on)
      held_.insert(button);
    else
      held_.erase(button);
  }

  // The level copy's racing line, in world metres.
  void read_line() {
    json copy = ok({{"op", "get"},
                    {"path", "GameManager"},
                    {"component", "LevelManagerScript"},
                    {"field", "SaveObject"}})["value"];
    line_ = ok(
        {{"op", "get"}, {"path", copy}, {"component", "RacingLine"}, {"field", "points"}})["value"];
    json origin = ok({{"op", "object"}, {"path", copy}})["position"];
    for (auto& p : line_)
      p = json::array({p[0].get<double>() + origin[0].get<double>(), p[1],
                       p[2].get<double>() + origin[2].get<double>()});
    ASSERT_GE(line_.size(), 2u);
  }

  DriverPipe& d_;
  json line_;
  std::set<std::string> held_;
};

}  // namespace kbtest
