#pragma once
// The game as the fuzz targets run it: every type registered, a headless engine on the real
// content folder with an in-memory save file, the log kept quiet. Made once per process.
#include <filesystem>
#include <string>

#include "app/RegisterAll.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneData.h"

namespace kbfuzz {

inline std::filesystem::path real_content() { return KB_SOURCE_DIR "/content"; }

// Options may name another content folder; the save file is always in memory.
inline kb::Engine& game(const std::filesystem::path& content = real_content()) {
  // Never destroyed: at exit the engine would outlive the statics it uses.
  static kb::Engine* engine = nullptr;
  if (!engine) {
    kb::log::set_printing(false);
    register_all_types();
    kb::Engine::Options o;
    o.content_dir = content;
    o.prefs_path = ":memory:";
    o.offline = true;
    engine = new kb::Engine(o);
    install_all(*engine);
    kb::BuildIndex index = kb::read_build_index(content);
    engine->set_build_list(index.build, index.aliases);
  }
  return *engine;
}

// The captured log grows with every input: drop it.
inline void forget_log() { kb::log::clear_captured(); }

}  // namespace kbfuzz
