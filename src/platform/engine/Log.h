#pragma once
// Levelled log. Game code writes fixed lines through these three calls; the
// capture sink keeps every line for the driver and the tests.
#include <string>
#include <string_view>
#include <vector>

namespace kb::log {

enum class Level { info = 0, warning = 1, error = 2 };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

// Lines below this level are not printed (they are still captured).
void set_print_level(Level level);
// Printing to stderr can be turned off (tests, benchmarks).
void set_printing(bool on);

// Every line written since the last take, in order.
std::vector<Line> take_captured();
// Lines kept so far without taking them (tests).
const std::vector<Line>& captured();
void clear_captured();

const char* level_name(Level level);

}  // namespace kb::log
