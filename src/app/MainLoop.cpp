/*
 * Runs frames back to back until one returns false, then finishes.
 */
#include "app/MainLoop.h"

namespace kb::app {

int run_main_loop(std::function<bool()> frame, std::function<int()> finish) {
  while (frame()) {
  }
  return finish();
}

bool main_loop_paces_frames() { return false; }

}  // namespace kb::app
