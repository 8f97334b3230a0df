#pragma once
// GL ES 3.0 helpers shared by the renderer's passes.
#include <GLES3/gl3.h>

#include <cstddef>
#include <string>

namespace kb::render {

// A linked program, or 0 with the compiler's message in the log.
GLuint link_program(const char* name, const char* vertex_src, const char* fragment_src);

// A colour texture plus depth and stencil, drawn into and then sampled or read back.
// With samples, drawing goes into multisampled buffers (smooth edges) that resolve()
// averages into the texture; a driver without multisampling gets a plain target.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates the target at this size; false when the driver refuses it.
  bool resize(int width, int height, int samples = 1);
  void release();
  // Where to draw.
  GLuint framebuffer() const { return msaa_fbo_ ? msaa_fbo_ : fbo_; }
  // After drawing: the picture into the texture (nothing to do without samples).
  void resolve();
  // The texture's framebuffer, to read the resolved picture back.
  GLuint resolved_framebuffer() const { return fbo_; }
  GLuint texture() const { return color_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }
  // Bytes of GPU memory the target holds.
  size_t memory_bytes() const;

 private:
  bool build_multisampled(int samples);

  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  GLuint msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  int width_ = 0, height_ = 0;
  int samples_ = 1;
  int asked_samples_ = 1;
};

// Samples for multisampled targets: up to `wanted`, as many as the driver allows.
int supported_samples(int wanted);
// The current context draws on the CPU (llvmpipe, softpipe, SwiftShader).
bool is_software_gl();
// Samples a pixel for kAutoMsaa in the current context: 4 on a GPU, none in software.
int auto_samples();

}  // namespace kb::render
