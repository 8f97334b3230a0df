/*
 * Builds an engine from a setup and keeps the one session of the process; the types are registered
 * before the engine is constructed, and the systems are installed in it before it gets the build
 * list.
 */
#include "app/GameSession.h"

#include "app/RegisterAll.h"
#include "platform/engine/Application.h"

namespace kb::app {

std::unique_ptr<Engine> make_game_engine(const GameSetup& setup, const BuildIndex& index) {
  register_all_types();
  Engine::Options eo;
  eo.content_dir = setup.content_dir;
  eo.prefs_path = setup.prefs_path;
  eo.offline = setup.offline;
  eo.handheld = setup.handheld;
  eo.developer = setup.developer;
  eo.load_timing = setup.load_timing;
  auto engine = std::make_unique<Engine>(eo);
  install_all(*engine);
  engine->set_build_list(index.build, index.aliases);
  engine->app().set_launch_urls(false);
  return engine;
}

GameSession& game_session() {
  static GameSession session;
  return session;
}

}  // namespace kb::app
