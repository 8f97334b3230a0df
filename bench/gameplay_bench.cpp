// Gameplay costs: a headless frame of the largest level driven by the autopilot, and the
// load of a gameplay scene with all its level templates.
#include <benchmark/benchmark.h>

#include "app/RegisterAll.h"
#include "gameplay/LevelManagerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/SceneData.h"
#include "platform/vehicle/Autopilot.h"
#include "state/Keys.h"

namespace {

// Times a gameplay frame and a gameplay scene load on engines set up with the repository's content
// and build list. The frame benchmark loads the scene once to find its largest level, stores that
// index in the prefs and loads again before adding the autopilot. The level list and the cars are
// reached through LevelManagerScript::instance, so a load has to come first.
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

// Counts the object itself plus its whole subtree, so a parent with two leaf children gives 3.
size_t count_objects(const kb::GameObject& o) {
  size_t n = 1;
  for (auto* c : o.children()) n += count_objects(*c);
  return n;
}

// The level whose template holds the most objects.
int largest_level(kb::Engine& e) {
  e.load_scene_now("GamePlay");
  auto& levels = LevelManagerScript::instance->Levels;
  int best = 0;
  size_t most = 0;
  // Null entries are skipped, and the strict comparison keeps the first of equals: counts 5, 9, 9
  // give index 1.
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i] && count_objects(*levels[i]) > most) {
      most = count_objects(*levels[i]);
      best = static_cast<int>(i);
    }
  return best;
}

void BM_GameplayFrameLargestLevel(benchmark::State& state) {
  auto e = make_engine();
  int level = largest_level(*e);
  e->prefs().set_int(kb::keys::NewCurrentLevel, level);
  e->prefs().set_int(kb::keys::LeftDrive, 2);
  if (!e->load_scene_now("GamePlay").empty()) {
    state.SkipWithError("GamePlay did not load");
    return;
  }
  e->frame(0.02f);
  LevelManagerScript::instance->Players[0]->add_component<kb::Autopilot>();
  // 200 frames of 0.02 s are 4 s of game time.
  for (int i = 0; i < 200; ++i) e->frame(0.02f);  // under way, past the start sequence
  for (auto _ : state) e->frame(0.02f);
  state.counters["level"] = level;
  // One per iteration over the measured time: 500 us a frame reads 2000.
  state.counters["frames_per_second"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GameplayFrameLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_LoadGamePlayScene(benchmark::State& state) {
  auto e = make_engine();
  // The content cache is not cleared between iterations, so later loads can reuse parsed files.
  for (auto _ : state) {
    std::string err = e->load_scene_now("GamePlay");
    if (!err.empty()) state.SkipWithError(err.c_str());
  }
  state.counters["templates"] = static_cast<double>(LevelManagerScript::instance->Levels.size());
}
BENCHMARK(BM_LoadGamePlayScene)->Unit(benchmark::kMillisecond);

}  // namespace
