#include "app/Launch.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/ContentHash.h"
#include "app/Driver.h"
#include "app/EngineDefaults.h"
#include "app/GameSession.h"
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

std::string prepare_launch(const LaunchOptions& o) {
  log::set_print_level(level_from_name(o.log_level));
  register_all_types();
  return o.content_dir.empty() ? find_content_dir() : o.content_dir;
}

int launch(const LaunchOptions& o) {
  std::string content_dir = prepare_launch(o);
  if (o.engine_defaults) {
    std::cout << engine_defaults().dump(1) << "\n";
    return 0;
  }
  if (!o.replay.empty()) return launch_replay(o, content_dir);
  if (!start_game(o, content_dir)) return 1;

  int code = 0;
  Engine& engine = *game_session().engine;
  float dt = static_cast<float>(o.dt);
  if (o.headless && o.drive) {
    // A reader that goes away ends the driver through a failed write, not a signal, so
    // the save file is closed normally.
    std::signal(SIGPIPE, SIG_IGN);
    Driver driver(dt);
    code = driver.run(std::cin, std::cout);
  } else if (o.headless) {
    run_frames(engine, o.frames, dt);
  } else {
    // A window opens addresses on the device for real.
    engine.app().set_launch_urls(true);
    WindowOptions window;
    window.fps = o.fps;
    window.msaa = o.msaa;
    code = run_window(engine, window);
  }
  end_game();
  return code;
}

bool start_game(const LaunchOptions& o, const std::string& content_dir) {
  GameSetup setup;
  setup.content_dir = content_dir;
  setup.prefs_path = o.prefs_path.empty() ? default_prefs_path() : o.prefs_path;
  if (setup.prefs_path.empty()) {
    std::fprintf(stderr, "kerbside: no folder for the save file; give one with --prefs PATH\n");
    return false;
  }
  setup.offline = o.offline;
  setup.handheld = o.handheld;
  setup.developer = o.developer;
  // A window sees background loads as they go; headless runs repeat exactly.
  setup.load_timing = o.headless ? LoadTiming::Settled : LoadTiming::Live;

  BuildIndex index = read_build_index(setup.content_dir);
  if (!index.error.empty()) {
    std::fprintf(stderr, "kerbside: %s\n", index.error.c_str());
    return false;
  }
  std::string first = o.scene;
  if (first.empty()) {
    if (index.build.empty()) {
      std::fprintf(stderr, "kerbside: the build list is empty\n");
      return false;
    }
    first = index.build.front();
  }

  GameSession& game = game_session();
  try {
    game.engine = make_game_engine(setup, index);
  } catch (const PrefStoreError& e) {
    std::fprintf(stderr, "kerbside: %s\n", e.what());
    return false;
  }
  Engine& engine = *game.engine;
  // A session that can be recorded keeps its log from the start, so a recording started
  // later replays from there.
  if (o.drive || !o.headless || !o.record.empty()) {
    std::string error;
    std::string content = content_hash(setup.content_dir, error);
    if (content.empty())
      log::warning("This session cannot be recorded: " + error);
    else
      game.log = std::make_unique<SessionLog>(
          engine, take_start_conditions(engine, first, std::move(content)));
  }
  if (Status loaded = engine.load_scene_now(first); !loaded.ok()) {
    std::fprintf(stderr, "kerbside: cannot start in scene \"%s\": %s\n", first.c_str(),
                 loaded.message().c_str());
    game.end();
    return false;
  }
  if (!o.record.empty()) {
    std::string err = game.log ? game.log->start_recording(o.record) : "the session keeps no log";
    if (!err.empty()) {
      std::fprintf(stderr, "kerbside: cannot record: %s\n", err.c_str());
      game.end();
      return false;
    }
  }
  return true;
}

void end_game() {
  GameSession& game = game_session();
  // The driver's replay op may have put another game in place.
  if (game.log) game.log->end_recording();
  game.end();
}

}  // namespace kb::app
