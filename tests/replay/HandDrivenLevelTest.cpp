// A level of the real game played by hand through the driver (presses and releases of the
// on-screen controls over about a minute of game time: into a barrier, the restart, then
// along the racing line to the finish), recorded once and replayed: headless as fast as
// it goes and in the window, to the same state at every checkpoint. The same recording,
// changed, cut short or replayed with other content, is caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "LevelDrive.h"
#include "app/KerbsideProcess.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

struct Recorded {
  kbtest::TempDir dir;
  fs::path file;
  json stop;  // record.stop's answer
  double game_seconds = 0;
};

class HandDrivenLevel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new Recorded();
    run_->file = run_->dir.path / "level.kbrec";
    kbtest::DriverPipe d({"--prefs", ":memory:", "--log-level", "error"});
    ASSERT_TRUE(d.running());
    kbtest::LevelDrive level(d);
    level.store(2, 1);
    level.ok({{"op", "record.start"}, {"file", run_->file.string()}});
    level.start();
    ASSERT_TRUE(level.crash()) << "the barrier was not reached";
    level.restart();
    ASSERT_TRUE(level.finish()) << "the finish was not reached";
    // The completion pays out and asks the ad networks for a banner and an interstitial:
    // their events come from the network's thread.
    level.ok({{"op", "run"}, {"seconds", 9}});
    run_->game_seconds = level.ok({{"op", "time"}})["unscaled_time"].get<double>();
    run_->stop = level.ok({{"op", "record.stop"}});
    level.ok({{"op", "quit"}});
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  void SetUp() override {
    if (!run_ || run_->stop.is_null()) GTEST_SKIP() << "the level was not recorded";
  }

  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::ifstream in(run_->file);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  static fs::path write(const std::string& name, const std::vector<std::string>& ls) {
    fs::path p = run_->dir.path / name;
    std::ofstream out(p);
    for (auto& l : ls) out << l << '\n';
    return p;
  }
  static uint64_t frame_of(const std::string& f_line) { return std::stoull(f_line.substr(2)); }

  static Recorded* run_;
};
Recorded* HandDrivenLevel::run_ = nullptr;

// "N checkpoints match" and the frames a second of a replay's report.
struct Report {
  int checkpoints = -1;
  double fps = 0;
};
Report report_of(const std::string& out) {
  Report r;
  std::smatch m;
  if (std::regex_search(out, m, std::regex(R"((\d+) checkpoints match)")))
    r.checkpoints = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex(R"(: (\d+) frames a second)"))) r.fps = std::stod(m[1]);
  return r;
}

TEST_F(HandDrivenLevel, ReplaysHeadlessToTheSameStateAtEveryCheckpoint) {
  EXPECT_GT(run_->game_seconds, 40);
  EXPECT_LT(run_->game_seconds, 120);
  auto r = kbtest::run_kerbside({"--replay", run_->file.string(), "--log-level", "error"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  Report rep = report_of(r.out);
  EXPECT_EQ(rep.checkpoints, run_->stop["checkpoints"].get<int>()) << r.out;
  EXPECT_NE(r.out.find("to frame " + std::to_string(run_->stop["frame"].get<uint64_t>()) + ","),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("state " + run_->stop["hash"].get<std::string>()), std::string::npos)
      << r.out;
  std::cout << "[ replay   ] " << run_->stop["frame"] << " frames (" << run_->game_seconds
            << " s of game time, " << run_->stop["bytes"] << " bytes) replayed headless at "
            << rep.fps << " frames a second\n";
}

TEST_F(HandDrivenLevel, ReplaysInTheWindowAsFastAsItGoes) {
  auto r = kbtest::run_kerbside(
      {"--replay", run_->file.string(), "--watch", "--replay-speed", "0", "--log-level", "error"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  Report rep = report_of(r.out);
  EXPECT_EQ(rep.checkpoints, run_->stop["checkpoints"].get<int>()) << r.out;
  std::cout << "[ replay   ] in the window: " << rep.fps << " frames a second\n";
}

TEST_F(HandDrivenLevel, OneInputChangedFailsAtTheNextCheckpointNamingTheVehicle) {
  std::vector<std::string> ls = lines();
  // The gas pressed at the restart's start, two frames later. (Steering turns the wheels
  // at a limited rate, so a steer press a little later can leave the state as it was.)
  size_t press = 0;
  int seen = 0;
  for (size_t i = 0; i < ls.size() && !press; ++i)
    if (ls[i].starts_with("o ") && ls[i].find("\"press\"") != std::string::npos &&
        ls[i].find("/Gas\"") != std::string::npos && ++seen == 2)
      press = i;
  ASSERT_GT(press, 0u);
  std::string op = ls[press];
  ls.erase(ls.begin() + static_cast<long>(press));
  size_t at = press;
  for (int frames = 0; frames < 2; ++at)
    if (ls[at].starts_with("f ")) ++frames;
  ls.insert(ls.begin() + static_cast<long>(at), op);
  // The press came before this frame: the first checkpoint from here on sees the change.
  uint64_t changed = 0, expected = 0;
  for (size_t i = press; i < ls.size() && !changed; ++i)
    if (ls[i].starts_with("f ")) changed = frame_of(ls[i]);
  for (size_t i = press; i < ls.size() && !expected; ++i)
    if (ls[i].starts_with("c ") && std::stoull(ls[i].substr(2)) >= changed)
      expected = std::stoull(ls[i].substr(2));
  ASSERT_GT(expected, 0u);

  auto r = kbtest::run_kerbside({"--replay", write("changed.kbrec", ls).string()});
  EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
  EXPECT_NE(r.out.find("differs from the recording at frame " + std::to_string(expected) + " "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Vehicles/Car1"), std::string::npos) << r.out;
}

TEST_F(HandDrivenLevel, ARecordingCutShortReplaysUpToItsLastWholeFrame) {
  std::string text = kbtest::read_text(run_->file);
  std::vector<std::string> ls = lines();
  // Cut in the middle of a frame line, and in the middle of a checkpoint's object lines.
  size_t mid = ls.size() / 2;
  while (!ls[mid].starts_with("f ")) ++mid;
  size_t check = mid;
  while (!(ls[check].starts_with("c ") && ls[check].find(" delta ") != std::string::npos &&
           std::stoi(ls[check].substr(ls[check].find(" delta ") + 7)) > 1))
    ++check;
  for (size_t cut_line : {mid, check + 2}) {
    size_t offset = 0;
    for (size_t i = 0; i < cut_line; ++i) offset += ls[i].size() + 1;
    offset += 3;  // inside the line
    uint64_t last = 0;
    for (size_t i = 0; i < cut_line; ++i)
      if (ls[i].starts_with("f ")) last = frame_of(ls[i]);
    fs::path cut = run_->dir.path / "cut.kbrec";
    std::ofstream(cut, std::ios::binary) << text.substr(0, offset);
    auto r = kbtest::run_kerbside({"--replay", cut.string()});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("to frame " + std::to_string(last) + ","), std::string::npos)
        << "cut at line " << cut_line << ": " << r.out;
    EXPECT_NE(r.out.find("cut short"), std::string::npos) << r.out;
  }
}

TEST_F(HandDrivenLevel, ARecordingFromOtherContentOrAnotherVersionIsRefused) {
  kbtest::TempDir other;
  fs::copy(fs::path(KB_SOURCE_DIR) / "content", other.path / "content",
           fs::copy_options::recursive);
  std::ofstream(other.path / "content" / "levels" / "courses.json", std::ios::app) << "\n";
  auto r = kbtest::run_kerbside(
      {"--replay", run_->file.string(), "--content", (other.path / "content").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("was recorded with other content"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");

  std::vector<std::string> ls = lines();
  struct Case {
    std::string first_line;
    std::string says;
  } cases[] = {{"kerbside-recording 2", "format version 2; this build reads version 1"},
               {"PK\x03\x04", "is not a Kerbside recording"}};
  for (const Case& c : cases) {
    ls[0] = c.first_line;
    auto v = kbtest::run_kerbside({"--replay", write("version.kbrec", ls).string()});
    EXPECT_EQ(v.exit_code, 1);
    EXPECT_NE(v.err.find(c.says), std::string::npos) << v.err;
  }
}

}  // namespace
