#pragma once
// The game's frame loop. The desktop runs it here until the last frame; a browser calls one
// frame from each of its animation frames, so there run_main_loop returns at once and the loop
// goes on after its caller has returned, owning what `frame` and `finish` hold.
#include <functional>

namespace kb::app {

// frame() runs one frame and returns false after the last one; finish() then runs once and
// gives the exit code, which this returns (on the web: 0 at once).
int run_main_loop(std::function<bool()> frame, std::function<int()> finish);

// True where the loop's caller paces the frames itself (a browser's animation frames).
bool main_loop_paces_frames();

}  // namespace kb::app
