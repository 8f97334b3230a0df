#include "app/Launch.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/Driver.h"
#include "app/RegisterAll.h"
#include "app/WindowRunner.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/SceneData.h"

namespace kb::app {
namespace {

log::Level level_from_name(const std::string& name) {
  if (name == "error") return log::Level::error;
  if (name == "warning") return log::Level::warning;
  return log::Level::info;
}

// Runs frames at a fixed step; stops early when the game asks to quit.
void run_frames(Engine& engine, int frames, float dt) {
  for (int i = 0; i < frames && !engine.quit_requested(); ++i) engine.frame(dt);
  Scene* scene = engine.active_scene();
  log::info("Headless run ended after " + std::to_string(engine.frame_count()) +
            " frames in scene " + (scene ? scene->name() : std::string("(none)")));
}

}  // namespace

int launch(const LaunchOptions& o) {
  log::set_print_level(level_from_name(o.log_level));
  register_all_types();

  Engine::Options eo;
  eo.content_dir = o.content_dir.empty() ? find_content_dir() : o.content_dir;
  eo.prefs_path = o.prefs_path.empty() ? default_prefs_path() : o.prefs_path;
  if (eo.prefs_path.empty()) {
    std::fprintf(stderr, "kerbside: no folder for the save file; give one with --prefs PATH\n");
    return 1;
  }
  eo.offline = o.offline;
  eo.handheld = o.handheld;

  BuildIndex index = read_build_index(eo.content_dir);
  if (!index.error.empty()) {
    std::fprintf(stderr, "kerbside: %s\n", index.error.c_str());
    return 1;
  }

  std::unique_ptr<Engine> engine;
  try {
    engine = std::make_unique<Engine>(eo);
  } catch (const PrefStoreError& e) {
    std::fprintf(stderr, "kerbside: %s\n", e.what());
    return 1;
  }
  install_all(*engine);
  engine->set_build_list(index.build, index.aliases);
  engine->input().set_handheld(o.handheld);
  // Headless runs only record the addresses the game opens.
  engine->app().set_launch_urls(false);

  std::string first = o.scene;
  if (first.empty()) {
    if (index.build.empty()) {
      std::fprintf(stderr, "kerbside: the build list is empty\n");
      return 1;
    }
    first = index.build.front();
  }
  if (std::string err = engine->load_scene_now(first); !err.empty()) {
    std::fprintf(stderr, "kerbside: cannot start in scene \"%s\": %s\n", first.c_str(),
                 err.c_str());
    return 1;
  }

  float dt = static_cast<float>(o.dt);
  if (o.headless && o.drive) {
    // A reader that goes away ends the driver through a failed write, not a signal, so
    // the save file is closed normally.
    std::signal(SIGPIPE, SIG_IGN);
    Driver driver(dt);
    return driver.run(std::cin, std::cout);
  }
  if (o.headless) {
    run_frames(*engine, o.frames, dt);
    return 0;
  }
  // A window opens addresses on the device for real.
  engine->app().set_launch_urls(true);
  WindowOptions window;
  window.fps = o.fps;
  return run_window(*engine, window);
}

}  // namespace kb::app
