#pragma once
// Rendering without a window on screen: a hidden GL window (SDL's offscreen driver
// when there is no display) and a render target of the asked size. Serves the
// driver's screenshot, the tests and the benchmark.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"

namespace kb::render {

class Offscreen {
 public:
  Offscreen() = default;
  ~Offscreen();
  // Empty on success, else why there is no GL context.
  // `samples`: the picture's multisampling (kAutoMsaa: as the driver suits).
  std::string open(const std::filesystem::path& content_dir, int width = 1280, int height = 720,
                   int samples = kAutoMsaa);
  int samples() const { return samples_; }
  bool is_open() const { return renderer_ != nullptr; }
  // Renders the engine's scenes at this size (the target grows or shrinks to it).
  void render(const Engine& engine, int width, int height);
  void render(const Engine& engine) { render(engine, width_, height_); }
  void finish();  // waits until the GPU has drawn everything
  Pixels read() const { return renderer_->read_frame(); }
  Renderer& renderer() { return *renderer_; }
  // The renderer's, and the picture it draws into.
  GpuMemory gpu_memory() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GlWindow window_;
  RenderTarget target_;
  std::unique_ptr<Renderer> renderer_;
  int width_ = 0, height_ = 0;
  int samples_ = 1;
};

// Screenshots: while a window is open it answers with its last frame; otherwise the
// engine's scenes are rendered offscreen at 1280 x 720.
using ScreenshotSource = std::function<bool(const std::string& path)>;
void set_screenshot_source(ScreenshotSource source);
// Writes a PNG of the current frame; false with the reason in *error (and the log).
bool save_screenshot(const std::string& path, std::string* error = nullptr);

}  // namespace kb::render
