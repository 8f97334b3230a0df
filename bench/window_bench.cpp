// The game's window frame on this machine's software GL at 1280 x 720: the largest level
// driven by the autopilot, each frame as the window runs it (the engine's frame, the sound
// sources handed to the mixer, the picture drawn and waited for); the mixer's part alone;
// and the driver's screenshot of that level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "GameplayRig.h"
#include "platform/render/AudioMixer.h"
#include "platform/render/Offscreen.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 120;

kb::render::Offscreen* open_offscreen(int samples) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto* off = new kb::render::Offscreen();
  if (!off->open(rig::content(), 1280, 720, samples).empty()) {
    delete off;
    return nullptr;
  }
  return off;
}

// The picture as the game draws it here (multisampled or not, as the driver suits).
kb::render::Offscreen* offscreen() {
  static kb::render::Offscreen* o = open_offscreen(kb::render::kAutoMsaa);
  return o;
}

// The same multisampled 4x, what a GPU gets: its cost on this machine.
kb::render::Offscreen* offscreen_msaa4() {
  static kb::render::Offscreen* o = open_offscreen(4);
  return o;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// A fixed number of frames per run, so each run's 95th percentile has the same footing.
void window_frame(benchmark::State& state, kb::render::Offscreen* off) {
  if (!off) return state.SkipWithError("no offscreen GL context");
  auto engine = rig::make_engine();
  int level = rig::largest_level(*engine);
  if (level < 0 || !rig::start_level(*engine, level))
    return state.SkipWithError("GamePlay does not load");
  kb::render::AudioMixer mixer;
  auto one_frame = [&] {
    engine->frame(1.0f / 60);
    mixer.update(*engine);
    off->render(*engine);
    off->finish();
  };
  for (int i = 0; i < 30; ++i) one_frame();  // textures made, buffers sized
  kb::GameObject* complete = engine->find("Canvas/CompletePanel");
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    one_frame();
    auto t1 = std::chrono::steady_clock::now();
    double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
    if (complete->active()) {
      rig::start_level(*engine, level);
      complete = engine->find("Canvas/CompletePanel");
    }
  }
  size_t over = std::count_if(ms.begin(), ms.end(), [](double m) { return m > kFrameBudgetMs; });
  state.counters["p95_ms"] = percentile(ms, 0.95);
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["over_budget_pct"] = 100.0 * static_cast<double>(over) / ms.size();
  state.counters["level"] = level;
  state.counters["samples"] = off->samples();
  const auto& s = off->renderer().stats();
  state.counters["draw_calls"] = s.draw_calls;
  kb::render::GpuMemory gpu = off->gpu_memory();
  constexpr double kKiB = 1024;
  state.counters["gpu_textures_kib"] = gpu.textures / kKiB;
  state.counters["gpu_meshes_kib"] = gpu.meshes / kKiB;
  state.counters["gpu_targets_kib"] = gpu.targets / kKiB;
  state.counters["gpu_buffers_kib"] = gpu.buffers / kKiB;
}
void BM_WindowFrameLargestLevel(benchmark::State& state) { window_frame(state, offscreen()); }
void BM_WindowFrameLargestLevelMsaa4(benchmark::State& state) {
  window_frame(state, offscreen_msaa4());
}
BENCHMARK(BM_WindowFrameLargestLevel)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameLargestLevelMsaa4)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The mixer's look at the scene's sound sources, once a window frame.
void BM_AudioMixerUpdate(benchmark::State& state) {
  auto engine = rig::make_engine();
  int level = rig::largest_level(*engine);
  if (level < 0 || !rig::start_level(*engine, level))
    return state.SkipWithError("GamePlay does not load");
  for (int i = 0; i < 300; ++i) engine->frame(1.0f / 60);  // music and engine playing
  kb::render::AudioMixer mixer;
  for (auto _ : state) mixer.update(*engine);
}
BENCHMARK(BM_AudioMixerUpdate)->Unit(benchmark::kMicrosecond);

// The driver's screenshot of the level: rendered offscreen, read back, written as a PNG.
void BM_DriverScreenshot(benchmark::State& state) {
  if (!offscreen()) return state.SkipWithError("no offscreen GL context");
  auto engine = rig::make_engine();
  int level = rig::largest_level(*engine);
  if (level < 0 || !rig::start_level(*engine, level))
    return state.SkipWithError("GamePlay does not load");
  for (int i = 0; i < 300; ++i) engine->frame(1.0f / 60);
  std::string path = (std::filesystem::temp_directory_path() / "kb-bench-screenshot.png").string();
  std::string error;
  if (!kb::render::save_screenshot(path, &error)) return state.SkipWithError(error.c_str());
  for (auto _ : state) kb::render::save_screenshot(path, &error);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_DriverScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
