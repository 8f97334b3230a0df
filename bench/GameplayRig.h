#pragma once
// What the benchmarks of the game's own content share: an engine on the repository's
// content, and a level of the gameplay scene driven by the autopilot.
#include <filesystem>
#include <memory>

#include "app/RegisterAll.h"
#include "gameplay/LevelManagerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/SceneData.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"
#include "state/Keys.h"

namespace rig {

inline std::filesystem::path content() { return std::filesystem::path(KB_SOURCE_DIR) / "content"; }

inline std::unique_ptr<kb::Engine> make_engine() {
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

inline size_t count_objects(const kb::GameObject& o) {
  size_t n = 1;
  for (auto* c : o.children()) n += count_objects(*c);
  return n;
}

// Loads "GamePlay" at `level` with vehicle 0 and hands the car to the autopilot, which
// follows the copy's own line (so it does not search the scene for one). Null when the
// scene does not load.
inline kb::Autopilot* start_level(kb::Engine& engine, int level) {
  engine.prefs().set_int(kb::keys::NewCurrentLevel, level);
  if (!engine.load_scene_now("GamePlay").ok()) return nullptr;
  engine.frame(0);
  auto* levels = LevelManagerScript::instance.get();
  kb::GameObject* car = engine.find("Vehicles/Car0");
  if (!levels || !levels->SaveObject || !car) return nullptr;
  auto* pilot = car->add_component<kb::Autopilot>();
  pilot->line = kb::Ref<kb::RacingLine>(levels->SaveObject->get_component<kb::RacingLine>());
  return pilot;
}

// The level whose copy has the most objects (found once per run).
inline int largest_level(kb::Engine& engine, size_t* objects = nullptr) {
  static int largest = -1;
  static size_t most = 0;
  if (largest < 0) {
    for (int level = 0;; ++level) {
      if (!start_level(engine, level)) break;
      auto* levels = LevelManagerScript::instance.get();
      if (level >= static_cast<int>(levels->Levels.size())) break;
      size_t n = count_objects(*levels->SaveObject);
      if (n > most) most = n, largest = level;
    }
  }
  if (objects) *objects = most;
  return largest;
}

}  // namespace rig
