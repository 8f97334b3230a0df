#pragma once
// kb_app, the top layer: the game as a program (start-up with every library registered,
// the window runner, the automation driver, recording and replay). It uses every library;
// the kerbside executable, the whole-game tests, the benchmarks and the fuzz targets use
// it.
//
// The game this process runs: an engine with every type and system of the game, and
// the log of its session. Start-up makes it; the driver's replay op puts a replayed
// game in its place.
#include <filesystem>
#include <memory>
#include <string>

#include "app/SessionLog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneData.h"

namespace kb::app {

struct GameSetup {
  std::filesystem::path content_dir = "content";
  std::string prefs_path = ":memory:";
  bool offline = false;
  bool handheld = false;
  bool developer = false;
  LoadTiming load_timing = LoadTiming::Settled;
};

// The engine of the game with the build list of `index`; addresses the game opens are
// only recorded (a window turns launching them on). Throws PrefStoreError when the
// save file cannot be used.
std::unique_ptr<Engine> make_game_engine(const GameSetup& setup, const BuildIndex& index);

struct GameSession {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<SessionLog> log;
  // The log goes first: it watches the engine.
  void end() {
    log.reset();
    engine.reset();
  }
};
GameSession& game_session();

}  // namespace kb::app
