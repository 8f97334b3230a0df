#pragma once
// Start-up of the game from its command line: the engine, the save file, the build
// list, the first scene, then the runner that was asked for.
#include <optional>
#include <string>

namespace kb::app {

struct LaunchOptions {
  bool headless = false;
  bool drive = false;
  std::string prefs_path;  // empty: prefs.sqlite3 in the per-user pref folder
  std::string scene;       // empty: build index 0
  bool offline = false;
  std::string content_dir;  // empty: found beside the working folder or the program
  std::string log_level = "info";
  bool handheld = false;
  bool developer = false;
  int frames = 600;
  bool frames_given = false;
  double dt = 1.0 / 60.0;
  double fps = 0;            // window frame limit without a vertical sync; 0: the display's rate
  int msaa = -1;             // window samples a pixel; -1: 4 on a GPU, none under software GL
  std::string record;        // a recording of the whole session into this file
  std::string replay;        // replay this recording instead of playing
  bool watch = false;        // show the replay in a window
  double replay_speed = -1;  // recorded seconds a second; 0 as fast as it goes; -1 default
  bool engine_defaults = false;  // print the emulated components' defaults and stop
};

// Runs the game; returns the process exit code.
int launch(const LaunchOptions& options);
// Replays options.replay; returns 0 when it matches to its end, 3 when it differs, 1 when
// the recording is refused or cannot be read, 2 when --watch finds no display.
int launch_replay(const LaunchOptions& options, const std::string& content_dir);

// The steps of launch for a runner of its own (the web page's): the log level and the game's
// types, giving the content folder; then the game of game_session() with its save file open,
// its session log and its first scene (false, with the reason on stderr, when it cannot start);
// then its end.
std::string prepare_launch(const LaunchOptions& options);
bool start_game(const LaunchOptions& options, const std::string& content_dir);
void end_game();

// The content folder: ./content when there is one, else the one beside the program or
// two folders above it (build/<preset>/kerbside in a checkout).
std::string find_content_dir();
// prefs.sqlite3 in SDL's per-user pref folder for the game, or empty when there is none.
std::string default_prefs_path();

}  // namespace kb::app
