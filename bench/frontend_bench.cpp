// Costs of the front end's screens: loading the main menu and the level screen (target:
// 20 ms each), and the loading screen's background load of the level scene, where no
// frame of the main thread may take longer than 8 ms until the level is let in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/RegisterAll.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneData.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<kb::Engine> make_engine() {
  register_all_types();
  kb::log::set_printing(false);
  kb::Engine::Options o;
  o.content_dir = std::filesystem::path(KB_SOURCE_DIR) / "content";
  auto e = std::make_unique<kb::Engine>(o);
  install_all(*e);
  kb::BuildIndex index = kb::read_build_index(o.content_dir);
  e->set_build_list(index.build, index.aliases);
  return e;
}

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A scene load as the game makes it: the request, then the next frame builds and starts it.
void load_screen(benchmark::State& state, const char* scene) {
  auto engine = make_engine();
  for (auto _ : state) {
    kb::clear_content_cache();
    engine->load_scene(scene);
    engine->frame(1.0f / 60);
    if (!engine->active_scene() || engine->build_index_of(engine->active_scene()->name()) < 0) {
      state.SkipWithError("the scene did not load");
      return;
    }
  }
}

void BM_LoadMainmenu(benchmark::State& state) { load_screen(state, "Mainmenu"); }
BENCHMARK(BM_LoadMainmenu)->Unit(benchmark::kMillisecond);

void BM_LoadLevelSelection(benchmark::State& state) { load_screen(state, "LevelSelection"); }
BENCHMARK(BM_LoadLevelSelection)->Unit(benchmark::kMillisecond);

// The loading screen in frames paced at 60 a second: the longest main-thread frame while
// the level loads behind the bar (target: 8 ms), and the frame that lets the level in.
void BM_LoadingScreenBackgroundLoad(benchmark::State& state) {
  auto engine = make_engine();
  double worst_loading = 0, worst_activation = 0, total_seconds = 0;
  for (auto _ : state) {
    kb::clear_content_cache();
    if (!engine->load_scene_now("Loading").ok()) {
      state.SkipWithError("no loading screen");
      return;
    }
    double loading = 0, activation = 0;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 60 * 30; ++i) {
      Clock::time_point t = Clock::now();
      bool letting_in =
          engine->current_async_load() && engine->current_async_load()->allow_activation();
      engine->frame(1.0f / 60);
      double spent = ms_since(t);
      if (engine->active_scene()->name() == "GamePlay") {
        activation = spent;
        break;
      }
      if (!letting_in) loading = std::max(loading, spent);
      std::this_thread::sleep_until(t + std::chrono::microseconds(16667));
    }
    total_seconds += ms_since(start) / 1000;
    if (activation == 0) {
      state.SkipWithError("the level never came in");
      return;
    }
    worst_loading = std::max(worst_loading, loading);
    worst_activation = std::max(worst_activation, activation);
  }
  state.counters["max_frame_while_loading_ms"] = worst_loading;
  state.counters["activation_frame_ms"] = worst_activation;
  state.counters["screen_seconds"] = total_seconds / state.iterations();
}
BENCHMARK(BM_LoadingScreenBackgroundLoad)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
