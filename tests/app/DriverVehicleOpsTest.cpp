// The driver's vehicle and autopilot ops on the test course.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "app/Driver.h"
#include "app/KerbsideProcess.h"

namespace {

using nlohmann::json;

// Commands go straight to a driver in this process, with no program started and no text parsed.
// The engine is declared before the driver, so it is built first and destroyed last.
struct DriverVehicleOps : ::testing::Test {
  json send(const json& command) { return driver.answer(command); }
  kbtest::TestEngine t;
  kb::app::Driver driver;
};

// The scene loads fine but holds no vehicle, and both ops must say so in the same words.
TEST_F(DriverVehicleOps, NoActiveVehicleIsAnError) {
  ASSERT_EQ(t.load_text(R"({"objects": [{"name": "Empty"}]})"), "");
  for (const char* op : {"vehicle", "autopilot"}) {
    json a = send({{"op", op}});
    EXPECT_EQ(a["ok"], false) << op;
    EXPECT_EQ(a["error"], "no active vehicle") << op;
  }
}

TEST_F(DriverVehicleOps, ReportsTheActiveVehicle) {
  ASSERT_EQ(t.load("TestCourse"), "");
  // Gives physics 90 frames to act on the car before its height is compared.
  send({{"op", "step"}, {"frames", 90}});
  json a = send({{"op", "vehicle"}});
  ASSERT_EQ(a["ok"], true) << a.dump();
  EXPECT_EQ(a["path"], "Car");
  EXPECT_NEAR(a["position"][1].get<double>(), 0.518, 0.02);
  EXPECT_EQ(a["kinematic"], false);
  // Compared as whole objects, so an extra member would fail too. The outer parentheses keep the
  // macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(a["suspension"], (json{{"front", 0.25}, {"rear", 0.25}}));
  EXPECT_EQ(a["inputs"], (json{{"gas", 0}, {"brake", 0}, {"steer", 0}, {"wheel", 0}}));
  // Inputs and the suspension set through the component show in the answer.
  send({{"op", "set"},
        {"path", "Car"},
        {"component", "VehicleController"},
        {"field", "gas_input"},
        {"value", 1}});
  send({{"op", "call"},
        {"path", "Car"},
        {"component", "VehicleController"},
        {"method", "set_front_suspension"},
        {"arg", 0.4}});
  send({{"op", "run"}, {"seconds", 1}});
  a = send({{"op", "vehicle"}});
  EXPECT_EQ(a["inputs"]["gas"], 1);
  // Only a lower bound after one second of full gas, which leaves the exact acceleration open.
  EXPECT_GT(a["speed"].get<double>(), 2.0);
  EXPECT_NEAR(a["suspension"]["front"].get<double>(), 0.4, 1e-6);
  send({{"op", "call"},
        {"path", "Car"},
        {"component", "Rigidbody"},
        {"method", "set_kinematic"},
        {"arg", true}});
  // The answer is read after one more frame. The car was moving at more than 2 just before, so the
  // exact 0 below shows that a kinematic body reports no leftover speed.
  send({{"op", "step"}});
  a = send({{"op", "vehicle"}});
  EXPECT_EQ(a["kinematic"], true);
  EXPECT_EQ(a["speed"], 0);
}

TEST_F(DriverVehicleOps, AutopilotDrivesTheCourseToItsFinish) {
  ASSERT_EQ(t.load("TestCourse"), "");
  json a = send({{"op", "autopilot"}, {"on", true}});
  ASSERT_EQ(a["ok"], true) << a.dump();
  EXPECT_EQ(a["line"], "Course/RacingLine");
  send({{"op", "run"}, {"seconds", 20}});
  a = send({{"op", "vehicle"}});
  // Past the finish volume (x 43..47 on the last straight) and held at the line's end.
  EXPECT_GT(a["position"][0].get<double>(), 47);
  EXPECT_NEAR(a["position"][2].get<double>(), 84.5, 1.0);
  EXPECT_NEAR(a["speed"].get<double>(), 0, 0.1);
  // Switching off is answered with the new state, not just with ok.
  a = send({{"op", "autopilot"}, {"on", false}});
  EXPECT_EQ(a["ok"], true);
  EXPECT_EQ(a["on"], false);
}

TEST_F(DriverVehicleOps, AutopilotNeedsARacingLine) {
  // The ground box is 1 high and centred at -0.5, so its top lies at 0 and the car starts 0.6
  // above it. With a car present the op gets past the "no active vehicle" error and fails for want
  // of a line alone.
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
    {"include": "prefabs/vehicles/TestCar.json", "name": "Car", "position": [0, 0.6, 0]}]})"),
            "");
  json a = send({{"op", "autopilot"}, {"on", true}});
  EXPECT_EQ(a["ok"], false);
  EXPECT_EQ(a["error"], "no racing line in the scene");
}

// The same through the real program, as QA scripts it.
TEST(DriverVehicleSession, AutopilotRunOfTheTestCourse) {
  kbtest::TempDir dir;
  std::string script = (dir.path / "drive.jsonl").string();
  std::ofstream(script) << R"({"op":"autopilot","on":true})"
                           "\n"
                        << R"({"op":"run","seconds":20,"dt":0.02})"
                           "\n"
                        << R"({"op":"vehicle"})"
                           "\n"
                        << R"({"op":"quit"})"
                           "\n";
  // 20 seconds in steps of 0.02 are 1000 frames, all run by one command.
  auto r = kbtest::run_kerbside({"--headless", "--drive", "--content", KB_SOURCE_DIR "/content",
                                 "--prefs", ":memory:", "--scene", "TestCourse", "--offline"},
                                script);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto lines = r.out_lines();
  // The quit is answered as well, hence four lines; the run and quit answers are counted but not
  // looked into.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  json pilot = json::parse(lines[0]), car = json::parse(lines[2]);
  EXPECT_EQ(pilot["ok"], true) << lines[0];
  EXPECT_EQ(pilot["path"], "Car");
  ASSERT_EQ(car["ok"], true) << lines[2];
  EXPECT_GT(car["position"][0].get<double>(), 47);
  EXPECT_NEAR(car["speed"].get<double>(), 0, 0.1);
}

}  // namespace
