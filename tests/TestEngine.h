#pragma once
// A headless engine for tests: the types of the libraries a test program tests, the
// repository's content folder, an in-memory save file, and helpers to load scenes and step
// frames. The test engine knows no library above the engine: each test program says what it
// registers (program_types, defined once in its folder's ProgramTypes.cpp), so an engine test
// that starts to need the game fails to link.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/SceneData.h"

namespace kbtest {

inline std::filesystem::path content_dir() {
  return std::filesystem::path(KB_SOURCE_DIR) / "content";
}

// What a test engine registers: each library's component types, lowest library first, and
// what each installs into a new engine (physics worlds, ad networks).
struct Registration {
  std::vector<void (*)()> types;
  std::vector<void (*)(kb::Engine&)> installs;
};

// The libraries this test program tests; its folder's ProgramTypes.cpp defines it.
Registration program_types();

class TestEngine {
 public:
  explicit TestEngine(kb::Engine::Options options = {},
                      const Registration& types = program_types()) {
    register_once(types.types);
    kb::log::set_printing(false);
    kb::log::clear_captured();
    if (options.content_dir == "content") options.content_dir = content_dir();
    engine_ = std::make_unique<kb::Engine>(options);
    for (auto install : types.installs) install(*engine_);
    kb::BuildIndex index = kb::read_build_index(options.content_dir);
    engine_->set_build_list(index.build, index.aliases);
  }

  kb::Engine& engine() { return *engine_; }
  kb::Engine* operator->() { return engine_.get(); }

  // Builds scene JSON text as the active scene; returns the error, empty when loaded.
  std::string load_text(const std::string& json, const std::string& name = "Test") {
    kb::ParseResult r = kb::parse_scene_text(engine_->options().content_dir, json, name + ".json");
    if (!r.error.empty()) return r.error;
    return engine_->load_scene_data(*r.data, name);
  }
  // Loads a scene of content/scenes now.
  std::string load(const std::string& scene) { return engine_->load_scene_now(scene); }

  void step(int frames = 1, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) engine_->frame(dt);
  }
  // Starts a background load held before activation and steps frames (1 ms apart) until its
  // worker has parsed it (progress 0.9) or max_frames have run.
  std::shared_ptr<kb::AsyncSceneLoad> start_held_load(const std::string& scene, int max_frames) {
    auto op = engine_->load_scene_async(scene);
    op->set_allow_activation(false);
    for (int i = 0; i < max_frames && op->progress() < 0.9f; ++i) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return op;
  }
  // Steps until `seconds` of unscaled time have passed.
  void run(double seconds, float dt = 1.0f / 60) {
    double end = engine_->unscaled_time() + seconds - 1e-9;
    while (engine_->unscaled_time() < end) engine_->frame(dt);
  }

  kb::GameObject* find(const std::string& path) { return engine_->find(path); }
  template <class T>
  T* get(const std::string& path) {
    kb::GameObject* o = find(path);
    return o ? o->get_component<T>() : nullptr;
  }
  kb::PrefStore& prefs() { return engine_->prefs(); }

  // True when a captured log line equals text.
  static bool logged(const std::string& text) {
    for (auto& l : kb::log::captured())
      if (l.text == text) return true;
    return false;
  }
  static int count_logged(const std::string& text) {
    int n = 0;
    for (auto& l : kb::log::captured()) n += l.text == text;
    return n;
  }

 private:
  // Type registrations are process-wide and some add hooks, so each runs once per program.
  static void register_once(const std::vector<void (*)()>& registrations) {
    static std::set<void (*)()> done;
    for (auto r : registrations)
      if (done.insert(r).second) r();
  }

  std::unique_ptr<kb::Engine> engine_;
};

}  // namespace kbtest
