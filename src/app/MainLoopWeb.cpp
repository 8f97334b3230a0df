// The browser paces the frames: one game frame per animation frame, and a blocking loop would
// freeze the page.
#include <emscripten.h>

#include "app/MainLoop.h"
#include "platform/engine/PageWeb.h"

namespace kb::app {
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
};

void tick(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  double start = emscripten_get_now();
  bool more = loop->frame();
  page::frame_done(emscripten_get_now() - start);
  if (more) return;
  emscripten_cancel_main_loop();
  int code = loop->finish();
  delete loop;
  page::game_ended(code);
}

}  // namespace

int run_main_loop(std::function<bool()> frame, std::function<int()> finish) {
  // 0 frames a second: the browser's own rate (requestAnimationFrame).
  emscripten_set_main_loop_arg(tick, new Loop{std::move(frame), std::move(finish)}, 0, false);
  return 0;
}

bool main_loop_paces_frames() { return true; }

}  // namespace kb::app
