// kerbside in a browser page. The page hands its options over as arguments (web/page.js), the
// browser runs the frames, and the page's driver function answers automation commands in the
// protocol of --drive while the game plays.
#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/Driver.h"
#include "app/GameSession.h"
#include "app/Launch.h"
#include "app/WindowRunner.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PageWeb.h"

namespace {

// Lives as long as the page, with the game of game_session(): the browser calls into them
// after main has returned.
std::unique_ptr<kb::app::Driver> driver;

kb::app::LaunchOptions page_options(int argc, char** argv) {
  kb::app::LaunchOptions o;
  o.prefs_path = ":memory:";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--handheld") {
      o.handheld = true;
    } else if (arg == "--offline") {
      o.offline = true;
    } else if (arg == "--dev") {
      o.developer = true;
    } else if (arg == "--prefs" && has_value) {
      o.prefs_path = argv[++i];
    } else if (arg == "--content" && has_value) {
      o.content_dir = argv[++i];
    } else if (arg == "--scene" && has_value) {
      o.scene = argv[++i];
    } else if (arg == "--log-level" && has_value) {
      o.log_level = argv[++i];
    }
  }
  return o;
}

}  // namespace

// The page's driver function: one command line in, its answer out. A quit ends the game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kb_drive(const char* line) {
  static std::string answer;
  if (!driver) return R"({"ok":false,"error":"the game is not running"})";
  // A replay puts another game in place of the one the page's window runs.
  nlohmann::json command = nlohmann::json::parse(line, nullptr, false);
  if (command.is_object() && command.value("op", "") == "replay")
    return R"({"ok":false,"error":"replay runs headless, not in the page"})";
  answer = driver->answer_line(line);
  kb::app::GameSession& game = kb::app::game_session();
  if (driver->finished() && game.engine) game.engine->app().quit();
  return answer.c_str();
}

int main(int argc, char** argv) {
  kb::app::LaunchOptions options = page_options(argc, argv);
  if (!kb::app::start_game(options, kb::app::prepare_launch(options))) {
    kb::page::game_ended(1);
    return 1;
  }
  driver = std::make_unique<kb::app::Driver>();
  int code = kb::app::run_window(*kb::app::game_session().engine, {});
  if (code != 0) kb::page::game_ended(code);
  return code;
}
