#pragma once
// The game in a window: SDL window with a GL ES 3.0 context, input from the mouse,
// touch and keyboard, a frame of the engine then its picture, sound, the ads on
// screen, F12 screenshots and F9 recordings.
#include <functional>
#include <string>

#include "platform/render/GlWindow.h"

namespace kb {
class Engine;
}

namespace kb::app {

struct WindowOptions {
  int width = 1280, height = 720;
  bool vsync = true;
  double fps = 0;  // the frame limiter's rate without a vertical sync; 0: the display's, or 60
  bool sound = true;
  // Samples a pixel (0, 2 or 4), or as the driver suits.
  int msaa = render::kAutoMsaa;
  int max_frames = 0;  // 0: until the game quits or the window closes
  // Where F12 writes kerbside-<time>.png and F9 kerbside-<time>.kbrec.
  std::string screenshot_dir = ".";
  std::string final_screenshot;  // written after the last frame, when set
  // Watching a replay: runs the recorded frames due in place of a frame of the engine,
  // false once it is over. The player's input does not reach the game meanwhile.
  std::function<bool()> replay;
};

// Runs until quit; returns the exit code: 0, or 2 when no window can be opened (with a
// message on stderr that tells how to run headless).
int run_window(Engine& engine, const WindowOptions& options = {});

}  // namespace kb::app
