#include "platform/render/GlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/render/Gl.h"

namespace kb::render {

bool no_display_in_environment() {
  auto set = [](const char* v) {
    const char* s = std::getenv(v);
    return s && *s;
  };
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

void prefer_offscreen_without_display() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if ((!chosen || !*chosen) && no_display_in_environment())
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

GlWindow::~GlWindow() { close(); }

std::string GlWindow::video_driver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

std::string GlWindow::open(const Options& o) {
  if (o.samples != kAutoMsaa) return open_with(o, o.samples, o.hidden);
#ifdef __EMSCRIPTEN__
  // A browser draws on the GPU, and its page keeps one canvas: no asking first.
  return open_with(o, 4, o.hidden);
#endif
  // Which driver draws is known once there is a context: a plain hidden window asks it,
  // and is made again multisampled where samples are cheap (a software driver would
  // keep the first window's memory on top of the second's).
  if (std::string e = open_with(o, 1, true); !e.empty()) return e;
  if (int samples = auto_samples(); samples > 1) return open_with(o, samples, o.hidden);
  if (!o.hidden) SDL_ShowWindow(window_);
  return {};
}

std::string GlWindow::open_with(const Options& o, int wanted, bool hidden) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no video: ") + SDL_GetError();
  video_inited_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // Multisampled where the driver has it, plain where it refuses the window or context.
  std::string error;
  std::vector<int> tries = {std::max(1, wanted)};
  if (wanted > 1) tries.push_back(1);
  for (int samples : tries) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width, o.height, flags);
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) break;
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_ || !context_) {
    close();
    return error;
  }
  SDL_GL_MakeCurrent(window_, context_);
  int buffers = 0, samples = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
  samples_ = buffers > 0 ? std::max(1, samples) : 1;
  vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_) SDL_GL_SetSwapInterval(0);
  return {};
}

int GlWindow::refresh_rate() const {
  if (!window_) return 0;
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void GlWindow::close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  vsync_ = false;
  samples_ = 1;
  if (video_inited_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_inited_ = false;
}

void GlWindow::make_current() {
  if (window_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GlWindow::swap() {
  if (!window_) return;
  // Without a display the window is a pbuffer, which a swap leaves alone: the frame's
  // drawing would pile up unrasterized (and its memory with it) until something else
  // flushed it.
  glFlush();
  SDL_GL_SwapWindow(window_);
}

void GlWindow::drawable_size(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void GlWindow::window_size(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

}  // namespace kb::render
