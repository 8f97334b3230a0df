#include "app/WindowRunner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "app/FramePacer.h"
#include "app/MainLoop.h"
#include "app/SessionLog.h"
#include "app/WindowAds.h"
#include "app/WindowInput.h"
#include "platform/engine/AdOverlay.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/AudioMixer.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Renderer.h"

namespace kb::app {

namespace {

constexpr const char* kHeadlessHint =
    "  Run it headless instead:\n"
    "    kerbside --headless                 plays the first scene without a window\n"
    "    kerbside --headless --drive         takes automation commands on stdin\n"
    "  or give it a virtual display:  xvfb-run -a kerbside\n";

int no_window(const std::string& why) {
  std::fprintf(stderr, "kerbside: cannot open the game window: %s\n%s", why.c_str(), kHeadlessHint);
  return 2;
}

// dir/kerbside-<local time><extension>, numbered when taken.
std::string timestamped(const std::string& dir, const std::string& extension) {
  std::time_t now = std::time(nullptr);
  char stem[64];
  std::strftime(stem, sizeof stem, "kerbside-%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path p = std::filesystem::path(dir) / (stem + extension);
  for (int i = 2; std::filesystem::exists(p); ++i)
    p = std::filesystem::path(dir) / (stem + ("-" + std::to_string(i)) + extension);
  return p.string();
}

// F9: a recording of the session from its start, beside the screenshots; again, its end.
void toggle_recording(const std::string& dir) {
  SessionLog* log = SessionLog::current();
  if (!log) return;
  if (!log->recording_file().empty()) return log->end_recording();
  std::string path = timestamped(dir, ".kbrec");
  if (std::string e = log->start_recording(path); !e.empty())
    log::error("Cannot record: " + e);
  else
    log::info("Recording into " + path + " (F9 again stops it)");
}

// What a window run holds from one frame to the next.
class WindowSession {
 public:
  WindowSession(Engine& engine, const WindowOptions& o)
      : engine_(engine), o_(o), renderer_(engine.options().content_dir), input_(engine) {}

  // 0 once the window is open, else the exit code of no_window.
  int open();
  // One frame; false after the last one.
  bool frame();
  int finish();

 private:
  using Clock = std::chrono::steady_clock;

  Engine& engine_;
  WindowOptions o_;
  bool asked_for_driver_ = false;
  render::GlWindow window_;
  render::Renderer renderer_;  // after the window, so its GL objects go before the context
  render::AudioMixer mixer_;
  WindowInput input_;
  WindowAds ad_screen_;
  Clock::time_point last_, start_;
  std::optional<FramePacer> pacer_;
  int sleep_setting_ = 0x7fffffff;
  int frame_ = 0;
  bool exposed_ = true;  // the window needs its picture again whether or not it changed
};

int WindowSession::open() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  asked_for_driver_ = chosen && *chosen;
  if (!asked_for_driver_ && render::no_display_in_environment())
    return no_window("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");

  // Touches come as touches only; the mouse is the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  render::GlWindow::Options wo;
  wo.width = o_.width;
  wo.height = o_.height;
  wo.vsync = o_.vsync;
  wo.samples = o_.msaa;
  if (std::string e = window_.open(wo); !e.empty()) return no_window(e);
  if (!asked_for_driver_ && (render::GlWindow::video_driver() == "offscreen" ||
                             render::GlWindow::video_driver() == "dummy"))
    return no_window("SDL found no display, only its " + render::GlWindow::video_driver() +
                     " driver");

  log::info("window: " + std::to_string(window_.samples()) + " samples a pixel, vertical sync " +
            (window_.vsync() ? "on" : "off"));
  if (!renderer_.init()) return no_window("the renderer's shaders do not build (see the log)");
  // Asked between frames, the window's back buffer no longer holds the last picture:
  // draw the current state again and read that.
  render::set_screenshot_source([this](const std::string& path) {
    int w = 0, h = 0;
    window_.drawable_size(w, h);
    renderer_.render(engine_, w, h, 0);
    return renderer_.save_screenshot(path);
  });

  if (o_.sound) {
    if (std::string e = mixer_.open(); !e.empty()) log::warning("kerbside: no sound: " + e);
  }

  int ww = 0, wh = 0;
  window_.window_size(ww, wh);
  input_.set_window_size(ww, wh);
  // A replay's ads end as recorded, not by the overlay's buttons or its clock.
  ad_overlay().interactive = !o_.replay;
  if (!o_.replay) ad_screen_.begin();
  // A replay never opens addresses on the device.
  engine_.app().set_launch_urls(!o_.replay);
  last_ = start_ = Clock::now();
  const double rate = o_.fps > 0                   ? o_.fps
                      : window_.refresh_rate() > 0 ? window_.refresh_rate()
                                                   : 60;
  pacer_.emplace(rate, window_.vsync());
  return 0;
}

bool WindowSession::frame() {
  if (o_.max_frames > 0 && frame_ >= o_.max_frames) return false;
  SDL_Event e;
  bool closed = false;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) closed = true;
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                      e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      exposed_ = true;
    if (!o_.replay || e.type == SDL_WINDOWEVENT) input_.handle(e);
  }
  if (closed) return false;

  auto now = Clock::now();
  float dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  if (o_.max_frames > 0) dt = 1.0f / 60;  // a counted run steps like a headless one
  if (!o_.replay)
    engine_.frame(dt);
  else if (!o_.replay())
    return false;
  ad_screen_.sync();
  if (!o_.replay) ad_overlay().tick(std::min(dt, Engine::kMaxFrame));
  if (mixer_.is_open()) mixer_.update(engine_);

  int timeout = engine_.app().sleep_timeout();
  if (timeout != sleep_setting_) {
    if (timeout == -1)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
    sleep_setting_ = timeout;
  }

  int dw = 0, dh = 0;
  window_.drawable_size(dw, dh);
  const bool shot = input_.take_screenshot_request();
  const bool final_shot =
      !o_.final_screenshot.empty() && o_.max_frames > 0 && frame_ + 1 == o_.max_frames;
  // A still screen is drawn once and then left on the display.
  bool drawn = true;
  if (exposed_ || shot || final_shot)
    renderer_.render(engine_, dw, dh, 0);
  else
    drawn = renderer_.render_if_changed(engine_, dw, dh, 0);
  exposed_ = false;
  if (input_.take_record_request()) toggle_recording(o_.screenshot_dir);
  if (shot) {
    std::string path = timestamped(o_.screenshot_dir, ".png");
    if (renderer_.save_screenshot(path)) log::info("screenshot: " + path);
  }
  if (final_shot) renderer_.save_screenshot(o_.final_screenshot);
  if (drawn) window_.swap();
  ++frame_;
  if (engine_.quit_requested()) return false;
  // Where the loop's caller paces the frames (a browser), waiting here would only stall it.
  if (o_.max_frames == 0 && !main_loop_paces_frames()) {
    double wait = pacer_->after_swap(std::chrono::duration<double>(Clock::now() - start_).count());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  return true;
}

int WindowSession::finish() {
  render::set_screenshot_source(nullptr);
  ad_overlay().interactive = false;
  mixer_.close();
  return 0;
}

}  // namespace

int run_window(Engine& engine, const WindowOptions& o) {
  auto session = std::make_shared<WindowSession>(engine, o);
  if (int code = session->open(); code != 0) return code;
  return run_main_loop([session] { return session->frame(); },
                       [session] { return session->finish(); });
}

}  // namespace kb::app
