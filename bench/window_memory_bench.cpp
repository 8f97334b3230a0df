// Peak memory of the game's process on the largest level: a child process plays it in a
// window on the display (scripts/bench.sh gives it a virtual one when there is none) for
// 600 frames with the autopilot driving; the same in a window of SDL's offscreen video
// driver (no display: the pictures go nowhere, as for the driver's screenshots); and the same
// headless. Sound goes to SDL's dummy driver unless SDL_AUDIODRIVER names another. The peak
// resident set is read when the child ends.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "GameplayRig.h"
#include "app/WindowRunner.h"

namespace {

constexpr int kFrames = 600;

int play(int level, bool window) {
  auto engine = rig::make_engine();
  if (!rig::start_level(*engine, level)) return 3;
  if (!window) {
    for (int i = 0; i < kFrames; ++i) engine->frame(1.0f / 60);
    return 0;
  }
  kb::app::WindowOptions o;
  o.max_frames = kFrames;
  o.vsync = false;
  return kb::app::run_window(*engine, o);
}

// Runs fn in a child process; its exit status, or -1, and its peak resident MiB.
template <class F>
int in_child(F&& fn, double* peak_mib = nullptr) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  if (pid < 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
  if (peak_mib) *peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB
  return WEXITSTATUS(status);
}

// Looking for the largest level loads them all: a child of its own does it, so the
// measured one starts as small as the game does.
int largest_level() {
  static int level = in_child([] {
    auto engine = rig::make_engine();
    return rig::largest_level(*engine);
  });
  return level;
}

enum class Video { Display, Offscreen, None };

void peak(benchmark::State& state, Video video) {
  int level = largest_level();
  double mib = -1;
  for (auto _ : state) {
    auto run = [&] {
      setenv("SDL_AUDIODRIVER", "dummy", 0);
      if (video == Video::Offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
      return play(level, video != Video::None);
    };
    if (level < 0 || in_child(run, &mib) != 0) mib = -1;
  }
  if (mib < 0) return state.SkipWithError("the child process did not play the level");
  state.counters["peak_mib"] = mib;
}

void BM_WindowProcessPeakMemory(benchmark::State& state) { peak(state, Video::Display); }
void BM_OffscreenWindowPeakMemory(benchmark::State& state) { peak(state, Video::Offscreen); }
void BM_HeadlessProcessPeakMemory(benchmark::State& state) { peak(state, Video::None); }
BENCHMARK(BM_WindowProcessPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenWindowPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessProcessPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
