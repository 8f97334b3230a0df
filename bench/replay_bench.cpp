// Costs of recording and replaying: the state checkpoint of the largest scene, and the
// replay of a recorded level as fast as it goes (frames a second as items a second).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/ContentHash.h"
#include "app/GameSession.h"
#include "app/Replay.h"
#include "app/SessionOps.h"
#include "app/StateHash.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"

namespace {

using namespace kb;
using namespace kb::app;

std::filesystem::path content() { return std::filesystem::path(KB_SOURCE_DIR) / "content"; }

std::unique_ptr<Engine> game() {
  log::set_printing(false);
  GameSetup setup;
  setup.content_dir = content();
  return make_game_engine(setup, read_build_index(content()));
}

// One checkpoint's walk and hashes of the gameplay scene with its level.
void BM_SnapshotGamePlay(benchmark::State& state) {
  auto engine = game();
  if (std::string e = engine->load_scene_now("GamePlay").message(); !e.empty()) {
    state.SkipWithError(e.c_str());
    return;
  }
  engine->frame(1.0f / 60);
  size_t objects = 0;
  for (auto _ : state) {
    StateSnapshot s = snapshot_state(*engine);
    objects = s.objects.size();
    benchmark::DoNotOptimize(s.total);
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_SnapshotGamePlay)->Unit(benchmark::kMillisecond);

// Level 20 on autopilot for 30 s, recorded with a checkpoint every 60 frames, then
// replayed from the file as the CLI does.
void BM_ReplayLevel(benchmark::State& state) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / "kb_replay_bench.kbrec";
  {
    auto engine = game();
    // The save file as it was when the session started.
    engine->prefs().set_int("NewCurrentLevel", 20);
    engine->prefs().set_int("OpenLevels", 20);
    std::string error;
    SessionLog log(*engine,
                   take_start_conditions(*engine, "GamePlay", content_hash(content(), error)));
    (void)engine->load_scene_now("GamePlay");
    log.start_recording(file.string());
    for (int i = 0; i < 240; ++i) engine->frame(1.0f / 60);
    run_session_op({{"op", "autopilot"}, {"on", true}});
    for (int i = 0; i < 1560; ++i) engine->frame(1.0f / 60);
    log.stop_recording();
  }
  uint64_t frames = 0;
  for (auto _ : state) {
    std::string error;
    auto replay = Replay::open(file, content(), error);
    auto engine = replay ? replay->start(error) : nullptr;
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    while (replay->next_frame()) {
    }
    if (replay->difference() || !replay->complete()) {
      state.SkipWithError(replay->summary().c_str());
      return;
    }
    frames += replay->frames();
  }
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  std::filesystem::remove(file);
}
BENCHMARK(BM_ReplayLevel)->Unit(benchmark::kMillisecond);

}  // namespace
