/*
 * Records log lines in memory and prints them to stderr through spdlog. All callers share one
 * State, created on first use, and write holds its mutex while it both stores and prints, so the
 * two orders agree across threads. Captured lines stay until they are taken, cleared or pushed out
 * by newer ones.
 */
#include "platform/engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace kb::log {
namespace {

struct State {
  std::mutex mutex;
  std::vector<Line> lines;
  Level print_level = Level::info;
  bool printing = true;
  std::shared_ptr<spdlog::logger> logger;

  State() {
    logger = spdlog::stderr_color_mt("kerbside");
    logger->set_pattern("[%l] %v");
  }
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void write(Level level, std::string_view text) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Bound the capture so a long headless run that never takes lines stays small.
  if (s.lines.size() > 100000) s.lines.erase(s.lines.begin(), s.lines.begin() + 50000);
  s.lines.push_back({level, std::string(text)});
  // Checked after the line is stored, so the print settings limit only the output, not the
  // capture.
  if (!s.printing || level < s.print_level) return;
  switch (level) {
    case Level::info:
      s.logger->info("{}", text);
      break;
    case Level::warning:
      s.logger->warn("{}", text);
      break;
    case Level::error:
      s.logger->error("{}", text);
      break;
  }
}

void info(std::string_view text) { write(Level::info, text); }
void warning(std::string_view text) { write(Level::warning, text); }
void error(std::string_view text) { write(Level::error, text); }

void set_print_level(Level level) {
  std::lock_guard lock(state().mutex);
  state().print_level = level;
}

void set_printing(bool on) {
  std::lock_guard lock(state().mutex);
  state().printing = on;
}

std::vector<Line> take_captured() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Swapping hands over the lines without copying and leaves the capture empty.
  std::vector<Line> out;
  out.swap(s.lines);
  return out;
}

const std::vector<Line>& captured() { return state().lines; }

void clear_captured() {
  std::lock_guard lock(state().mutex);
  state().lines.clear();
}

const char* level_name(Level level) {
  switch (level) {
    case Level::info:
      return "info";
    case Level::warning:
      return "warning";
    case Level::error:
      return "error";
  }
  return "info";
}

}  // namespace kb::log
