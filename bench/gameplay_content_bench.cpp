// Costs of the authored gameplay content: loading the "GamePlay" scene, one headless frame
// of the largest level while the autopilot drives it, and the autopilot's own share of it.
#include <benchmark/benchmark.h>

#include "GameplayRig.h"

namespace {

// Reading and building the gameplay scene, cold: every included file read and parsed
// again, as at the first load of a run.
void BM_LoadGamePlay(benchmark::State& state) {
  auto engine = rig::make_engine();
  for (auto _ : state) {
    state.PauseTiming();
    kb::clear_content_cache();
    state.ResumeTiming();
    std::string err = engine->load_scene_now("GamePlay").message();
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
}
BENCHMARK(BM_LoadGamePlay)->Unit(benchmark::kMillisecond);

// The same load again later in the run (a restart, a skip): included files stay parsed.
void BM_ReloadGamePlay(benchmark::State& state) {
  auto engine = rig::make_engine();
  (void)engine->load_scene_now("GamePlay");
  for (auto _ : state) {
    std::string err = engine->load_scene_now("GamePlay").message();
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
}
BENCHMARK(BM_ReloadGamePlay)->Unit(benchmark::kMillisecond);

// The level with the most objects, driven by the autopilot with vehicle 0.
void BM_FrameLargestLevel(benchmark::State& state) {
  auto engine = rig::make_engine();
  size_t objects = 0;
  int largest = rig::largest_level(*engine, &objects);
  if (largest < 0 || !rig::start_level(*engine, largest)) {
    state.SkipWithError("GamePlay does not load");
    return;
  }
  kb::GameObject* complete = engine->find("Canvas/CompletePanel");
  for (auto _ : state) {
    engine->frame(1.0f / 60);
    if (complete->active()) {
      state.PauseTiming();
      rig::start_level(*engine, largest);
      complete = engine->find("Canvas/CompletePanel");
      state.ResumeTiming();
    }
  }
  state.counters["level"] = largest;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameLargestLevel)->Unit(benchmark::kMicrosecond);

// One physics step's worth of the autopilot on the same level, part way along the course
// (the suite puts it beside the frame above as its share of a frame).
void BM_AutopilotStep(benchmark::State& state) {
  auto engine = rig::make_engine();
  int largest = rig::largest_level(*engine);
  kb::Autopilot* pilot = largest < 0 ? nullptr : rig::start_level(*engine, largest);
  if (!pilot) {
    state.SkipWithError("GamePlay does not load");
    return;
  }
  for (int i = 0; i < 1200; ++i) engine->frame(1.0f / 60);  // well into the course
  for (auto _ : state) pilot->fixed_update();
  state.counters["segment"] = pilot->segment;
}
BENCHMARK(BM_AutopilotStep)->Unit(benchmark::kMicrosecond);

}  // namespace
