/*
 * Runs a named op through the driver's op table and notes its command in the current session log,
 * if there is one, once the op has returned. A name outside the fixed list and a listed one the
 * table lacks end in the same DriverError.
 */
#include "app/SessionOps.h"

#include <algorithm>

#include "app/DriverOps.h"
#include "app/SessionLog.h"

namespace kb::app {

bool is_session_op(std::string_view name) {
  static constexpr std::string_view kOps[] = {
      "click", "press", "release",   "set", "call",          "activate", "enable",
      "move",  "load",  "prefs.set", "net", "ads.configure", "ads.end",  "autopilot"};
  return std::find(std::begin(kOps), std::end(kOps), name) != std::end(kOps);
}

void note_session_op(const nlohmann::json& command) {
  if (SessionLog* log = SessionLog::current()) log->note_op(command);
}

nlohmann::json run_session_op(const nlohmann::json& command) {
  install_driver_ops();
  std::string name = command.value("op", "");
  const DriverOp* op = is_session_op(name) ? find_driver_op(name) : nullptr;
  if (!op) throw DriverError("\"" + name + "\" is not an op that changes the game");
  nlohmann::json answer;
  try {
    answer = (*op)(command);
  } catch (const nlohmann::json::exception& e) {
    // Throwing here also skips note_session_op, so a command with bad arguments is not kept.
    throw DriverError(std::string("bad arguments: ") + e.what());
  }
  note_session_op(command);
  return answer;
}

}  // namespace kb::app
