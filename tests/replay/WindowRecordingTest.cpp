// The game in a window on a virtual display, played with the mouse and the keyboard
// through the X server: F9 records into the folder the game was started from, and the
// recording replays headless to the same final state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/KerbsideProcess.h"

namespace {

namespace fs = std::filesystem;

bool on_path(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// Drives the game: waits for its window, F9, the arrows held, a click on the pause button
// and one on resume, F9 again, then closes it.
constexpr const char* kPlayer = R"(#!/bin/bash
cd "$2"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$1" --prefs :memory: --scene GamePlay 2> game.err &
game=$!
for i in $(seq 150); do
  win=$(xdotool search --pid $game 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -z "$win" ] && { kill $game; exit 10; }
sleep 1
xdotool mousemove --window $win 640 360
xdotool key F9
sleep 3
xdotool keydown Up; sleep 1.2; xdotool keydown Left; sleep 0.4; xdotool keyup Left; sleep 0.4
xdotool keyup Up
xdotool mousemove --window $win 1232 46 click 1
sleep 0.6
xdotool mousemove --window $win 640 280 click 1
sleep 0.6
xdotool key F9
sleep 0.3
kill -TERM $game
wait $game
)";

TEST(WindowRecording, MouseAndKeysRecordedWithF9ReplayHeadlessToTheSameState) {
  if (!on_path("xvfb-run") || !on_path("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
  kbtest::TempDir dir;
  fs::path script = dir.path / "play.sh";
  std::ofstream(script) << kPlayer;
  std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' bash '" + script.string() + "' '" +
                        KB_EXE + "' '" + dir.path.string() + "' > '" +
                        (dir.path / "xvfb.out").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << kbtest::read_text(dir.path / "xvfb.out");

  std::string log = kbtest::read_text(dir.path / "game.err");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      log, m,
      std::regex(
          R"(Recorded frames (\d+) to (\d+) into (\S+kerbside-\d{8}-\d{6}\.kbrec) .*state ([0-9a-f]{16}))")))
      << log;
  uint64_t from = std::stoull(m[1]), to = std::stoull(m[2]);
  EXPECT_GT(from, 0u) << "F9 came after the first frames: they are the lead-in";
  fs::path file = dir.path / fs::path(m[3].str()).filename();
  ASSERT_TRUE(fs::exists(file)) << m[3];
  std::string text = kbtest::read_text(file);
  for (const char* entry : {"\nk up 1\n", "\nk left 0\n", "\np d 0 1232 46\n", "\np u 0 640 280\n"})
    EXPECT_NE(text.find(entry), std::string::npos) << entry;

  auto r = kbtest::run_kerbside({"--replay", file.string()});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("to frame " + std::to_string(to) + ","), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("state " + m[4].str() + " at the last"), std::string::npos) << r.out;
}

}  // namespace
