#pragma once
// kb_render: showing the engine's scenes and playing their sounds (GL ES 3.0 drawing, the
// window, fonts, textures, the mixer, offscreen pictures). It uses the engine, GL ES and
// SDL2, and nothing of the game; only the app uses it, so every other library runs
// headless.
//
// Draws the engine's live scenes: the mirror cameras into their textures, the main
// camera's view of the world, the UI and the ads on top. Needs a current GL ES 3.0
// context; the windowed runner and the offscreen screenshot both use it.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/Object.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderStats.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureData.h"
#include "platform/render/UiBatch.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/WorldRenderer.h"

namespace kb {
class Engine;
}

namespace kb::render {

class Renderer {
 public:
  explicit Renderer(std::filesystem::path content_dir);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False (with the reason in the log) when the shaders do not build.
  bool init();
  // One frame into framebuffer `target` (0: the window) of width x height pixels.
  void render(const Engine& engine, int width, int height, GLuint target = 0);
  // The same, but only when the picture would differ from the last one drawn into that
  // target at that size: a still screen costs no drawing. True when it drew.
  bool render_if_changed(const Engine& engine, int width, int height, GLuint target = 0);
  const RenderStats& stats() const { return stats_; }
  // What it holds on the GPU now (the framebuffer it draws into is not its own).
  GpuMemory gpu_memory() const;

  // The last rendered frame, read back (rows from the top).
  Pixels read_frame() const;
  // The last frame was drawn multisampled and now lies resolved in this framebuffer.
  void frame_resolved_into(GLuint framebuffer) { last_target_ = framebuffer; }
  // Samples a pixel of the targets it draws mirrors into: 4 on a GPU, none under software
  // GL, where multisampling costs more than the drawing (set by init()).
  int mirror_samples() const { return mirror_samples_; }
  // Writes the last rendered frame as a PNG; false (with a log line) when it cannot.
  bool save_screenshot(const std::string& path);

 private:
  uint32_t camera_feed(const GameObject& camera, const Rect& drawn, UvRect& uv);
  void draw(const Engine& engine, int width, int height, GLuint target, bool only_if_changed,
            bool& drew);

  TextureCache textures_;
  WorldRenderer world_;
  UiRenderer ui_;
  UiBatch batch_;
  // Cameras that draw into a texture, by handle slot: drawn only in frames whose UI
  // shows their picture, at the size it shows.
  struct Mirror {
    Handle camera;
    std::unique_ptr<RenderTarget> target;
    uint64_t frame = 0;  // the last frame that showed it
  };
  std::unordered_map<uint32_t, Mirror> mirrors_;
  int mirror_samples_ = 1;
  float ui_scale_ = 1;  // window pixels per reference pixel, this frame
  RenderStats stats_;
  GLuint last_target_ = 0;
  int last_width_ = 0, last_height_ = 0;
  uint64_t frames_ = 0;
  std::vector<uint8_t> shot_rgba_, shot_rgb_;  // kept between screenshots
  uint64_t last_signature_ = 0;                // of the last frame drawn; 0: none to compare with
};

// Writes RGBA pixels (rows from the top) as a PNG; false when the file cannot be written.
bool write_png(const std::string& path, const Pixels& pixels);

}  // namespace kb::render
