#pragma once
// An SDL window with a GL ES 3.0 context (depth and stencil). A hidden one serves
// offscreen rendering; with no display, SDL's offscreen video driver gives a context
// through EGL.
#include <string>

struct SDL_Window;

namespace kb::render {

// Samples a pixel of the game's picture unless asked otherwise: 4 where GL runs on a GPU,
// none under a software driver. There 4x multisampling (its only count: 2x costs the
// same) takes more than the rest of the frame and 30 MB at 1280 x 720.
inline constexpr int kAutoMsaa = -1;

class GlWindow {
 public:
  struct Options {
    int width = 1280, height = 720;
    std::string title = "Kerbside";
    bool hidden = false;
    bool resizable = true;
    bool vsync = true;
    // Multisampling of the window's picture (smooth edges); without it where the driver
    // has none. kAutoMsaa: as the driver suits.
    int samples = kAutoMsaa;
  };

  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Empty on success, else what went wrong.
  std::string open(const Options& options);
  void close();
  bool is_open() const { return window_ != nullptr; }
  SDL_Window* sdl_window() const { return window_; }
  void make_current();
  void swap();
  // Pixels GL draws into, and the window's own size (input coordinates).
  void drawable_size(int& w, int& h) const;
  void window_size(int& w, int& h) const;
  // The video driver SDL chose ("x11", "wayland", "offscreen").
  static std::string video_driver();
  // The driver accepted a swap interval of one frame (it may still not wait).
  bool vsync() const { return vsync_; }
  // The display's refresh rate in frames a second, 0 when it does not say.
  int refresh_rate() const;
  // Samples per pixel of the window's picture (1: none).
  int samples() const { return samples_; }

 private:
  std::string open_with(const Options& options, int samples, bool hidden);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool video_inited_ = false;
  bool vsync_ = false;
  int samples_ = 1;
};

// Chooses SDL's offscreen video driver when no display is reachable (and the driver
// was not chosen in the environment), so a context can be made without one.
void prefer_offscreen_without_display();
// True when neither an X nor a Wayland display is named in the environment.
bool no_display_in_environment();

}  // namespace kb::render
