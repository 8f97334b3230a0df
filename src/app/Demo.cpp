/*
 * Plays a fixed list of JSON commands through answer_line and prints each with its answer. An op
 * that fails yields an error answer, so the script carries on to its closing quit.
 */
#include "app/Demo.h"

#include <ostream>

#include "app/Driver.h"

namespace kb::app {

void run_demo(Driver& driver, std::ostream& out) {
  static const char* const script[] = {
      R"({"op":"scene"})",
      R"({"op":"step","frames":60})",
      R"({"op":"locate","component":"Button"})",
      R"({"op":"run","seconds":3})",
      R"({"op":"scene"})",
      R"({"op":"time"})",
      R"({"op":"prefs.dump"})",
      R"({"op":"log"})",
      R"({"op":"quit"})",
  };
  for (const char* line : script) {
    out << "> " << line << '\n';
    out << "< " << driver.answer_line(line) << '\n';
    out.flush();
  }
}

}  // namespace kb::app
