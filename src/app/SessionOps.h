#pragma once
// The driver ops that change the game, as opposed to those that read it or run frames:
// the session log keeps every one that succeeded, and a replay runs them again through
// the same code. Pointer and key ops are not among them: their events are kept where
// they enter the engine's input queue.
#include <nlohmann/json.hpp>
#include <string_view>

namespace kb::app {

bool is_session_op(std::string_view name);
// Keeps a command whose session op has just succeeded in the session log, if any.
void note_session_op(const nlohmann::json& command);
// Runs a session op's command as the driver would and keeps it; DriverError when it
// fails or is not a session op.
nlohmann::json run_session_op(const nlohmann::json& command);

}  // namespace kb::app
