// Recording and replaying through the driver: a recording started mid-session holds the
// session from its start; the replay op stops at a frame and the game goes on from there
// in the replayed state; the ops' errors.
#include <gtest/gtest.h>

#include <fstream>

#include "LevelDrive.h"
#include "app/KerbsideProcess.h"

namespace {

using json = nlohmann::json;

struct Session {
  kbtest::DriverPipe d{{"--prefs", ":memory:", "--log-level", "error"}};
  kbtest::LevelDrive level{d};
};

// Two seconds of a level: the gas held, a steer pressed and let go, the gas let go.
void drive_a_little(kbtest::LevelDrive& level) {
  std::string c = kbtest::LevelDrive::kControls;
  level.ok({{"op", "press"}, {"path", c + "Gas"}});
  level.ok({{"op", "step"}, {"frames", 60}});
  level.ok({{"op", "press"}, {"path", c + "SteerRight"}});
  level.ok({{"op", "step"}, {"frames", 10}});
  level.ok({{"op", "release"}, {"path", c + "SteerRight"}});
  level.ok({{"op", "step"}, {"frames", 30}});
  level.ok({{"op", "release"}, {"path", c + "Gas"}});
  level.ok({{"op", "step"}, {"frames", 20}});
}

TEST(RecordOps, ARecordingStartedMidSessionReplaysFromTheSessionsStart) {
  kbtest::TempDir dir;
  std::string file = (dir.path / "late.kbrec").string();
  Session s;
  s.level.store(2, 1);
  s.level.start();
  drive_a_little(s.level);
  uint64_t from = s.level.ok({{"op", "record.start"}, {"file", file}, {"every", 20}})["frame"];
  EXPECT_GT(from, 200u);
  drive_a_little(s.level);
  json stop = s.level.ok({{"op", "record.stop"}});
  EXPECT_EQ(stop["from_frame"], from);
  // A checkpoint at the start, every 20 frames and at the stop.
  uint64_t to = stop["frame"];
  EXPECT_EQ(stop["checkpoints"].get<uint64_t>(), 2 + (to / 20 - from / 20) - (to % 20 == 0));

  auto r = kbtest::run_kerbside({"--replay", file});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("replayed " + std::to_string(to) + " frames to frame " + std::to_string(to) +
                       ", " + stop["checkpoints"].dump() + " checkpoints match"),
            std::string::npos)
      << r.out;
}

TEST(RecordOps, TheReplayOpStopsAtAFrameAndTheGameGoesOnFromThere) {
  kbtest::TempDir dir;
  std::string first = (dir.path / "first.kbrec").string();
  std::string second = (dir.path / "second.kbrec").string();
  json vehicle_at_400;
  {
    Session s;
    // Level 0 opens on a long straight, so the gas held to frame 400 meets no barrier.
    s.level.store(0, 1);
    s.level.ok({{"op", "record.start"}, {"file", first}});
    s.level.start();
    drive_a_little(s.level);
    int frame = s.level.ok({{"op", "time"}})["frame"];
    s.level.ok({{"op", "press"}, {"path", std::string(kbtest::LevelDrive::kControls) + "Gas"}});
    s.level.ok({{"op", "step"}, {"frames", 400 - frame}});
    vehicle_at_400 = s.level.ok({{"op", "vehicle"}});
    s.level.ok({{"op", "release"}, {"path", std::string(kbtest::LevelDrive::kControls) + "Gas"}});
    drive_a_little(s.level);
    s.level.ok({{"op", "record.stop"}});
  }
  Session s;
  json r = s.level.ok({{"op", "replay"}, {"file", first}, {"until", 400}});
  EXPECT_EQ(r["frame"], 400);
  EXPECT_EQ(r["matches"], true);
  EXPECT_EQ(r["complete"], false);
  EXPECT_EQ(r["checkpoints"], 7);  // frames 0, 60, ..., 360
  EXPECT_EQ(s.level.ok({{"op", "vehicle"}}), vehicle_at_400);
  // Recorded on from the replayed state: the replayed frames are the new recording's lead-in.
  s.level.ok({{"op", "record.start"}, {"file", second}});
  s.level.ok({{"op", "release"}, {"path", std::string(kbtest::LevelDrive::kControls) + "Gas"}});
  s.level.ok({{"op", "step"}, {"frames", 70}});
  json stop = s.level.ok({{"op", "record.stop"}});
  EXPECT_EQ(stop["from_frame"], 400);
  auto again = kbtest::run_kerbside({"--replay", second});
  EXPECT_EQ(again.exit_code, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("state " + stop["hash"].get<std::string>()), std::string::npos)
      << again.out;
}

TEST(RecordOps, ErrorsSayWhatIsWrongAndLeaveTheGameRunning) {
  kbtest::TempDir dir;
  std::string file = (dir.path / "a.kbrec").string();
  std::ofstream(dir.path / "not.kbrec") << "hello\n";
  Session s;
  struct Case {
    json command;
    std::string says;
  } cases[] = {
      {{{"op", "record.stop"}}, "no recording is being made"},
      {{{"op", "record.start"}, {"file", dir.path.string()}}, "cannot write"},
      {{{"op", "record.start"}, {"file", file}, {"every", 0}}, "\"every\" must be"},
      {{{"op", "replay"}, {"file", (dir.path / "missing.kbrec").string()}}, "cannot read"},
      {{{"op", "replay"}, {"file", (dir.path / "not.kbrec").string()}}, "not a Kerbside recording"},
  };
  for (const Case& c : cases) {
    json a = s.d.send(c.command);
    EXPECT_FALSE(a.value("ok", true)) << c.command.dump();
    EXPECT_NE(a.value("error", "").find(c.says), std::string::npos) << a.dump();
  }
  s.level.ok({{"op", "record.start"}, {"file", file}});
  json twice = s.d.send({{"op", "record.start"}, {"file", file}});
  EXPECT_NE(twice.value("error", "").find("already being made into " + file), std::string::npos)
      << twice.dump();
  s.level.ok({{"op", "step"}, {"frames", 3}});
  EXPECT_EQ(s.level.ok({{"op", "record.stop"}})["frame"], 3);
}

}  // namespace
