// Costs of the showroom: loading the main menu scene with it, and one frame of it in a window
// at 1280 x 720 under this machine's software GL (the engine frame, then its picture with
// the vehicle on its live suspension, the orbit view turning and the showroom's controls).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/RegisterAll.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Offscreen.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(KB_SOURCE_DIR) / "content";

std::unique_ptr<kb::Engine> make_engine() {
  register_all_types();
  kb::log::set_printing(false);
  kb::Engine::Options o;
  o.content_dir = kContent;
  auto e = std::make_unique<kb::Engine>(o);
  install_all(*e);
  kb::BuildIndex index = kb::read_build_index(o.content_dir);
  e->set_build_list(index.build, index.aliases);
  return e;
}

// Loads the scene and runs its first frame, in which the showroom starts; cold: every
// included file read and parsed again, as at the first load of a run.
void load_main_menu(benchmark::State& state, bool cold) {
  auto engine = make_engine();
  (void)engine->load_scene_now("MainMenu");
  for (auto _ : state) {
    if (cold) kb::clear_content_cache();
    std::string err = engine->load_scene_now("MainMenu").message();
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    engine->frame(1.0f / 60);
  }
}

// The first load of the run (target: 30 ms at most).
void BM_LoadMainMenu(benchmark::State& state) { load_main_menu(state, true); }
BENCHMARK(BM_LoadMainMenu)->Unit(benchmark::kMillisecond);

// Coming back to it later in the run (home from a level): included files stay parsed.
void BM_ReloadMainMenu(benchmark::State& state) { load_main_menu(state, false); }
BENCHMARK(BM_ReloadMainMenu)->Unit(benchmark::kMillisecond);

kb::render::Offscreen* offscreen() {
  static kb::render::Offscreen* o = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto* off = new kb::render::Offscreen();
    if (!off->open(kContent).empty()) {
      delete off;
      return static_cast<kb::render::Offscreen*>(nullptr);
    }
    return off;
  }();
  return o;
}

// The showroom with the main menu panel put away (target: 8.3 ms at most, 120 frames per
// second). KB_BENCH_SHOT=file.png keeps the last picture.
void BM_ShowroomFrame(benchmark::State& state) {
  kb::render::Offscreen* off = offscreen();
  if (!off) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  auto engine = make_engine();
  if (!engine->load_scene_now("MainMenu").ok()) {
    state.SkipWithError("MainMenu does not load");
    return;
  }
  engine->frame(1.0f / 60);
  if (kb::GameObject* panel = engine->find("Canvas/MainMenu")) panel->set_active(false);
  for (int i = 0; i < 30; ++i) {  // settled on its wheels, textures made, buffers sized
    engine->frame(1.0f / 60);
    off->render(*engine);
  }
  off->finish();
  for (auto _ : state) {
    engine->frame(1.0f / 60);
    off->render(*engine);
    off->finish();
  }
  if (const char* shot = std::getenv("KB_BENCH_SHOT")) kb::render::write_png(shot, off->read());
  const auto& s = off->renderer().stats();
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["instances"] = s.instances;
  state.counters["ui_quads"] = s.ui_quads;
}
BENCHMARK(BM_ShowroomFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
