#pragma once
// The automation driver: one JSON command per input line, one JSON answer per output
// line, in order. Malformed lines and unknown ops are answered with an error and the
// driver goes on. It runs no frame of its own: only commands step the engine.
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kb::app {

class Driver {
 public:
  // default_dt: the frame step of step, run and wait when a command gives none.
  explicit Driver(float default_dt = 1.0f / 60.0f);

  // The answer to one command line (without the line feed).
  std::string answer_line(std::string_view line);
  // The answer to one parsed command.
  nlohmann::json answer(const nlohmann::json& command);
  // True once a quit command was answered.
  bool finished() const;

  // Answers every line of in until the input ends or a quit; returns the exit code
  // (1 when the answers can no longer be written).
  int run(std::istream& in, std::ostream& out);
};

}  // namespace kb::app
