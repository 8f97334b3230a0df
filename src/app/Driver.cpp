/*
 * Carries a command from text to answer: run reads lines, answer_line parses them, answer finds
 * and calls the op, and render writes the result. A malformed line or a failing op becomes an
 * error answer, so the loop continues. The state lives in driver_state(), not in the object, so
 * constructing another Driver resets it for both.
 */
#include "app/Driver.h"

#include <istream>
#include <ostream>

#include "app/DriverOps.h"
#include "app/SessionOps.h"

namespace kb::app {
namespace {

json error_answer(std::string_view what) { return {{"ok", false}, {"error", std::string(what)}}; }

// Answers are printed with "ok" first so a reader sees the outcome at a glance.
std::string render(const json& answer) {
  // The replace handler substitutes invalid UTF-8 in strings, where the default would throw.
  auto dump = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
  json rest = answer;
  json ok = rest.contains("ok") ? rest["ok"] : json(true);
  rest.erase("ok");
  std::string head = std::string("{\"ok\":") + (ok.get<bool>() ? "true" : "false");
  if (rest.empty()) return head + "}";
  // substr drops the opening brace of the dump: {"frame":3} becomes {"ok":true,"frame":3}.
  return head + "," + dump(rest).substr(1);
}

bool blank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

Driver::Driver(float default_dt) {
  install_driver_ops();
  driver_state() = DriverState{};
  driver_state().default_dt = default_dt;
}

bool Driver::finished() const { return driver_state().end; }

json Driver::answer(const json& command) {
  if (!command.is_object()) return error_answer("a command must be a JSON object");
  auto op_it = command.find("op");
  if (op_it == command.end() || !op_it->is_string())
    return error_answer("missing \"op\" (a string)");
  const std::string& name = op_it->get_ref<const std::string&>();
  const DriverOp* op = find_driver_op(name);
  if (!op) return error_answer("unknown op \"" + name + "\"");
  try {
    json fields = (*op)(command);
    // Reached only when the op did not throw, so failed commands are not noted.
    if (is_session_op(name)) note_session_op(command);
    json out = json::object();
    if (fields.is_object()) out = std::move(fields);
    // Set last, so it overrides an "ok" among the op's own fields. An op that returns no object is
    // answered with "ok" alone.
    out["ok"] = true;
    return out;
  } catch (const DriverError& e) {
    // DriverError and json::exception both derive from std::exception, so they must be caught
    // before it.
    return error_answer(e.what());
  } catch (const json::exception& e) {
    return error_answer(std::string("bad arguments: ") + e.what());
  } catch (const std::exception& e) {
    return error_answer(std::string(name) + " failed: " + e.what());
  }
}

std::string Driver::answer_line(std::string_view line) {
  json command;
  try {
    command = json::parse(line);
  } catch (const json::parse_error& e) {
    return render(error_answer(std::string("malformed command: ") + e.what()));
  }
  return render(answer(command));
}

int Driver::run(std::istream& in, std::ostream& out) {
  std::string line;
  // finished comes first, so no further line is taken from the input after a quit.
  while (!finished() && std::getline(in, line)) {
    if (blank(line)) continue;  // not a command: no answer
    out << answer_line(line) << '\n';
    // A reader that waits for each answer before sending its next command would hang on buffered
    // output.
    out.flush();
    if (!out) return 1;  // nobody reads the answers any more
  }
  return 0;
}

}  // namespace kb::app
