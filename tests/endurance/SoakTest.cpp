// Level after level in one run of the real game: each load builds a level, the autopilot drives
// it for a few seconds, and the program's resident memory is sampled. Once every level has been
// loaded (the first pass), memory stays flat. KB_SOAK_LOADS sets the count (1,000 for the full
// run).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "endurance/Endurance.h"
#include "gameplay/DriverPipe.h"

namespace kbtest {
namespace {

constexpr int kLevels = 71;

size_t resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
  return 0;
}

TEST(Soak, MemoryStaysFlatAfterTheFirstPassOverTheLevels) {
  if (kAddressSanitizer) GTEST_SKIP() << "resident memory under the address sanitizer's allocator";
  const int loads = std::max(count_from_env("KB_SOAK_LOADS", 300), kLevels + 1);
  DriverPipe game({"--scene", "DriverTest", "--prefs", ":memory:", "--log-level", "error"});
  ASSERT_TRUE(game.running());
  std::vector<size_t> samples;
  for (int i = 0; i < loads; ++i) {
    int level = i % kLevels;
    const char* scene = (i / kLevels) % 2 ? "GamePlay2" : "GamePlay";
    SCOPED_TRACE(std::string(scene) + " level " + std::to_string(level));
    ASSERT_EQ(game.send({{"op", "prefs.set"}, {"key", "NewCurrentLevel"}, {"value", level}})["ok"],
              true);
    auto load = game.send({{"op", "load"}, {"scene", scene}});
    ASSERT_EQ(load["ok"], true) << load.dump();
    ASSERT_EQ(game.send({{"op", "step"}})["ok"], true);
    auto start = game.send({{"op", "vehicle"}})["position"];
    ASSERT_EQ(game.send({{"op", "autopilot"}, {"on", true}})["ok"], true);
    ASSERT_EQ(game.send({{"op", "run"}, {"seconds", 4}})["ok"], true);
    auto end = game.send({{"op", "vehicle"}})["position"];
    double dx = end[0].get<double>() - start[0].get<double>();
    double dz = end[2].get<double>() - start[2].get<double>();
    EXPECT_GT(dx * dx + dz * dz, 1.0) << "the autopilot did not drive";
    samples.push_back(resident_kib(game.pid()));
  }
  ASSERT_EQ(game.send({{"op", "quit"}})["ok"], true);

  size_t after_first = samples[kLevels - 1];
  size_t peak_later = *std::max_element(samples.begin() + kLevels, samples.end());
  std::printf("soak: %d loads; resident KiB every %d loads:", loads, kLevels);
  for (size_t i = kLevels - 1; i < samples.size(); i += kLevels) std::printf(" %zu", samples[i]);
  std::printf("; first load %zu, after the first pass %zu, peak after it %zu, last %zu\n",
              samples.front(), after_first, peak_later, samples.back());
  // Allocator slack only: a leak of one level per load would be megabytes per pass.
  EXPECT_LE(peak_later, after_first + 8 * 1024);
}

}  // namespace
}  // namespace kbtest
