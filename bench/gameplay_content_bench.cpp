// Costs of the authored gameplay content: loading the "GamePlay" scene with all its level
// templates, and one headless frame of the largest level while the autopilot drives it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "app/RegisterAll.h"
#include "gameplay/GameManagerScript.h"
#include "gameplay/LevelManagerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/SceneData.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"
#include "state/Keys.h"

namespace {

std::filesystem::path content() { return std::filesystem::path(KB_SOURCE_DIR) / "content"; }

std::unique_ptr<kb::Engine> make_engine() {
  register_all_types();
  kb::log::set_printing(false);
  kb::Engine::Options o;
  o.content_dir = content();
  auto e = std::make_unique<kb::Engine>(o);
  install_all(*e);
  kb::BuildIndex index = kb::read_build_index(o.content_dir);
  e->set_build_list(index.build, index.aliases);
  return e;
}

size_t count(const kb::GameObject& o) {
  size_t n = 1;
  for (auto* c : o.children()) n += count(*c);
  return n;
}

// Reading and building the scene file with every level template (target: 50 ms at most),
// cold: every included level file read and parsed again, as at the first load of a run.
void BM_LoadGamePlay(benchmark::State& state) {
  auto engine = make_engine();
  for (auto _ : state) {
    kb::clear_content_cache();
    std::string err = engine->load_scene_now("GamePlay");
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
}
BENCHMARK(BM_LoadGamePlay)->Unit(benchmark::kMillisecond);

// The same load again later in the run (a restart, a skip): included files stay parsed.
void BM_ReloadGamePlay(benchmark::State& state) {
  auto engine = make_engine();
  engine->load_scene_now("GamePlay");
  for (auto _ : state) {
    std::string err = engine->load_scene_now("GamePlay");
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
}
BENCHMARK(BM_ReloadGamePlay)->Unit(benchmark::kMillisecond);

// The level with the most objects, driven by the autopilot with vehicle 0 (target: at least
// 20,000 frames per second of wall time).
void BM_FrameLargestLevel(benchmark::State& state) {
  auto engine = make_engine();
  if (!engine->load_scene_now("GamePlay").empty()) {
    state.SkipWithError("GamePlay does not load");
    return;
  }
  engine->frame(0);
  int largest = 0;
  size_t most = 0;
  auto* levels = LevelManagerScript::instance.get();
  for (size_t i = 0; i < levels->Levels.size(); ++i) {
    size_t n = levels->Levels[i] ? count(*levels->Levels[i]) : 0;
    if (n > most) most = n, largest = static_cast<int>(i);
  }
  auto start = [&] {
    engine->prefs().set_int(kb::keys::NewCurrentLevel, largest);
    engine->load_scene_now("GamePlay");
    engine->frame(0);
    auto* pilot = engine->find("Vehicles/Car0")->add_component<kb::Autopilot>();
    // The copy's own line, so the pilot does not search the scene for one.
    pilot->line = kb::Ref<kb::RacingLine>(
        LevelManagerScript::instance->SaveObject->get_component<kb::RacingLine>());
  };
  start();
  kb::GameObject* complete = engine->find("Canvas/CompletePanel");
  for (auto _ : state) {
    engine->frame(1.0f / 60);
    if (complete->active()) {
      state.PauseTiming();
      start();
      complete = engine->find("Canvas/CompletePanel");
      state.ResumeTiming();
    }
  }
  state.counters["level"] = largest;
  state.counters["objects"] = static_cast<double>(most);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
