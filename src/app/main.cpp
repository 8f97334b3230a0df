// kerbside: the game, headless runs and the automation driver.
#include <CLI/CLI.hpp>

#include "app/Launch.h"

// Options write straight into o, so one that is not given leaves its LaunchOptions default in
// place. Rules between options are declared to CLI11, which refuses a bad mix while parsing,
// before launch is called.
int main(int argc, char** argv) {
  kb::app::LaunchOptions o;
  CLI::App cli{"Kerbside: a driving game. Drive to the finish before the countdown runs out."};
  // The pointer is kept because --drive requires this flag and --watch rules it out.
  auto* headless = cli.add_flag("--headless", o.headless,
                                "Run without a window or sound device, on a fixed step");
  cli.add_flag("--drive", o.drive, "Read automation commands (JSON lines) on stdin")
      ->needs(headless);
  cli.add_option("--prefs", o.prefs_path, "Save file (default: prefs.sqlite3 in the user folder)");
  cli.add_option("--scene", o.scene, "Start in this scene instead of the first of the build list");
  cli.add_flag("--offline", o.offline, "The network is unreachable");
  cli.add_option("--content", o.content_dir, "Content folder");
  cli.add_option("--log-level", o.log_level, "Lowest level printed")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  cli.add_flag("--handheld", o.handheld, "Behave as a handheld device (touch paths)");
  cli.add_flag("--dev", o.developer, "Show the developer buttons (the splash's ad test screen)");
  auto* frames = cli.add_option("--frames", o.frames,
                                "Headless run without --drive: frames to run; with --replay: "
                                "the frame to stop after")
                     ->check(CLI::NonNegativeNumber);
  cli.add_option("--dt", o.dt, "Frame step in seconds (headless)")->check(CLI::Range(1e-4, 0.1));
  cli.add_option("--fps", o.fps,
                 "Window: frames a second where there is no vertical sync (default: the "
                 "display's rate, else 60)")
      ->check(CLI::Range(10.0, 1000.0));
  cli.add_option("--msaa", o.msaa,
                 "Window: samples a pixel for smooth edges, 0, 2 or 4 (default: 4 on a GPU, "
                 "0 under software GL, where they cost more than the rest of the frame)")
      ->check(CLI::IsMember({0, 2, 4}));
  cli.add_option("--record", o.record, "Record the session into this file");
  // Excluding by name looks the option up at once and throws if it is missing, so --record and
  // --drive have to be added before this.
  auto* replay = cli.add_option("--replay", o.replay, "Replay a recording and check it")
                     ->excludes("--record")
                     ->excludes("--drive");
  // --watch alone is refused, and so is --watch with --headless; --replay with --headless remains
  // allowed.
  cli.add_flag("--watch", o.watch, "With --replay: show the replay in a window")
      ->needs(replay)
      ->excludes(headless);
  // The range includes its ends, so 0 is accepted.
  cli.add_option("--replay-speed", o.replay_speed,
                 "With --replay: recorded seconds a second, 0 as fast as it goes (default 0, "
                 "1 with --watch)")
      ->needs(replay)
      ->check(CLI::Range(0.0, 1000.0));
  cli.add_flag("--engine-defaults", o.engine_defaults,
               "Print the autopilot's and vehicle controller's field defaults and the "
               "powertrain's constants as JSON (the course tool's engine_defaults.json) and stop");
  // On a parse error or --help this macro prints the text and returns from main with CLI11's exit
  // code, so the lines below run only with accepted arguments.
  CLI11_PARSE(cli, argc, argv);
  // The count tells an explicit --frames 0, which passes the check, from an absent option.
  o.frames_given = frames->count() > 0;
  return kb::app::launch(o);
}
