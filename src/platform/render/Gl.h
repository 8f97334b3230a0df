#pragma once
// GL ES 3.0 helpers shared by the renderer's passes.
#include <GLES3/gl3.h>

#include <cstddef>
#include <string>

namespace kb::render {

// A linked program, or 0 with the compiler's message in the log.
GLuint link_program(const char* name, const char* vertex_src, const char* fragment_src);

// A colour texture plus depth and stencil, drawn into and then sampled or read back.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates the target at this size; false when the driver refuses it.
  bool resize(int width, int height);
  void release();
  GLuint framebuffer() const { return fbo_; }
  GLuint texture() const { return color_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Colour (RGBA8) and depth-stencil (24 + 8 bits).
  size_t bytes() const { return size_t(width_) * height_ * 8; }

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace kb::render
