#include "app/WindowRunner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/FramePacer.h"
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

}  // namespace

int run_window(Engine& engine, const WindowOptions& o) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  bool asked_for_driver = chosen && *chosen;
  if (!asked_for_driver && render::no_display_in_environment())
    return no_window("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");

  // Touches come as touches only; the mouse is the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  render::GlWindow window;
  render::GlWindow::Options wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.vsync = o.vsync;
  if (std::string e = window.open(wo); !e.empty()) return no_window(e);
  if (!asked_for_driver && (render::GlWindow::video_driver() == "offscreen" ||
                            render::GlWindow::video_driver() == "dummy"))
    return no_window("SDL found no display, only its " + render::GlWindow::video_driver() +
                     " driver");

  log::info("window: " + std::to_string(window.samples()) + " samples a pixel, vertical sync " +
            (window.vsync() ? "on" : "off"));
  render::Renderer renderer(engine.options().content_dir);
  if (!renderer.init()) return no_window("the renderer's shaders do not build (see the log)");
  // Asked between frames, the window's back buffer no longer holds the last picture:
  // draw the current state again and read that.
  render::set_screenshot_source([&](const std::string& path) {
    int w = 0, h = 0;
    window.drawable_size(w, h);
    renderer.render(engine, w, h, 0);
    return renderer.save_screenshot(path);
  });

  render::AudioMixer mixer;
  if (o.sound) {
    if (std::string e = mixer.open(); !e.empty()) log::warning("kerbside: no sound: " + e);
  }

  WindowInput input(engine);
  int ww = 0, wh = 0;
  window.window_size(ww, wh);
  input.set_window_size(ww, wh);
  AdOverlayState& ads = ad_overlay();
  // A replay's ads end as recorded, not by the overlay's buttons or its clock.
  ads.interactive = !o.replay;
  WindowAds ad_screen;
  if (!o.replay) ad_screen.begin();
  // A replay never opens addresses on the device.
  engine.app().set_launch_urls(!o.replay);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const double rate = o.fps > 0 ? o.fps : window.refresh_rate() > 0 ? window.refresh_rate() : 60;
  FramePacer pacer(rate, window.vsync());
  auto seconds = [start = last](Clock::time_point t) {
    return std::chrono::duration<double>(t - start).count();
  };
  int sleep_setting = 0x7fffffff;
  bool closed = false;
  bool exposed = true;  // the window needs its picture again whether or not it changed
  for (int frame = 0; !closed && (o.max_frames == 0 || frame < o.max_frames); ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) closed = true;
      if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                        e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        exposed = true;
      if (!o.replay || e.type == SDL_WINDOWEVENT) input.handle(e);
    }
    if (closed) break;

    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (o.max_frames > 0) dt = 1.0f / 60;  // a counted run steps like a headless one
    if (!o.replay)
      engine.frame(dt);
    else if (!o.replay())
      break;
    ad_screen.sync();
    if (!o.replay) ads.tick(std::min(dt, Engine::kMaxFrame));
    if (mixer.is_open()) mixer.update(engine);

    int timeout = engine.app().sleep_timeout();
    if (timeout != sleep_setting) {
      if (timeout == -1)
        SDL_DisableScreenSaver();
      else
        SDL_EnableScreenSaver();
      sleep_setting = timeout;
    }

    int dw = 0, dh = 0;
    window.drawable_size(dw, dh);
    const bool shot = input.take_screenshot_request();
    const bool final_shot =
        !o.final_screenshot.empty() && o.max_frames > 0 && frame + 1 == o.max_frames;
    // A still screen is drawn once and then left on the display.
    bool drawn = true;
    if (exposed || shot || final_shot)
      renderer.render(engine, dw, dh, 0);
    else
      drawn = renderer.render_if_changed(engine, dw, dh, 0);
    exposed = false;
    if (input.take_record_request()) toggle_recording(o.screenshot_dir);
    if (shot) {
      std::string path = timestamped(o.screenshot_dir, ".png");
      if (renderer.save_screenshot(path)) log::info("screenshot: " + path);
    }
    if (final_shot) renderer.save_screenshot(o.final_screenshot);
    if (drawn) window.swap();
    if (engine.quit_requested()) break;
    if (o.max_frames == 0) {
      double wait = pacer.after_swap(seconds(Clock::now()));
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
  }

  render::set_screenshot_source(nullptr);
  ads.interactive = false;
  mixer.close();
  return 0;
}

}  // namespace kb::app
