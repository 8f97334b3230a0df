/*
 * Compiles and links shader programs, and builds the offscreen targets that are drawn into and
 * then sampled. A target is a framebuffer over a texture, with a multisampled one beside it when
 * more than one sample is asked for and granted; drawing then goes to the second, and resolve()
 * brings its colour into the texture. A changed size or sample count rebuilds the target whole,
 * starting from release(). The GL calls need their context current, also when a target that holds
 * objects is destroyed.
 */
#include "platform/render/Gl.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Log.h"

namespace kb::render {

namespace {
GLuint compile(GLenum kind, const char* src, const char* name) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The extra zeroed byte keeps the message terminated even when the driver reports a log length
    // of 0.
    std::vector<char> msg(len + 1);
    glGetShaderInfoLog(s, len, nullptr, msg.data());
    log::error(std::string("shader '") + name + "' does not compile: " + msg.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GLuint link_program(const char* name, const char* vertex_src, const char* fragment_src) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_src, name);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_src, name);
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here; GL frees it along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> msg(len + 1);
    glGetProgramInfoLog(p, len, nullptr, msg.data());
    log::error(std::string("shader '") + name + "' does not link: " + msg.data());
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

RenderTarget::~RenderTarget() { release(); }

// GL names go back to 0, so a second call deletes nothing and the next resize() cannot take its
// early return.
void RenderTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (msaa_fbo_) glDeleteFramebuffers(1, &msaa_fbo_);
  if (msaa_color_) glDeleteRenderbuffers(1, &msaa_color_);
  if (msaa_depth_) glDeleteRenderbuffers(1, &msaa_depth_);
  fbo_ = color_ = depth_ = 0;
  msaa_fbo_ = msaa_color_ = msaa_depth_ = 0;
  width_ = height_ = 0;
  samples_ = 1;
}

// Never below 1: with a driver limit of 4, a wanted 8 gives 4 and a wanted 0 gives 1.
int supported_samples(int wanted) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  return std::max(1, std::min(wanted, static_cast<int>(most)));
}

bool is_software_gl() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // Without a current context the name is null, which counts as not software.
  if (!name) return false;
  std::string renderer = name;
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (renderer.find(soft) != std::string::npos) return true;
  return false;
}

int auto_samples() { return is_software_gl() ? 1 : 4; }

// At 1280 x 720 the plain target takes 7,372,800 bytes; 4 samples add 29,491,200.
size_t RenderTarget::memory_bytes() const {
  // RGBA8 colour and 24-bit depth with 8-bit stencil: four bytes each per sample.
  size_t pixels = static_cast<size_t>(width_) * height_;
  return pixels * 8 + (msaa_fbo_ ? pixels * 8 * samples_ : 0);
}

// Reads width_ and height_, so resize() sets them first. On failure only the multisampled objects
// go, and the plain target stays usable.
bool RenderTarget::build_multisampled(int samples) {
  glGenRenderbuffers(1, &msaa_color_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
  // The driver may give more samples than asked (software GL has only 4).
  GLint given = samples;
  // Asked before the depth buffer is made, because attachments with differing sample counts leave
  // the framebuffer incomplete.
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
  samples = std::max(samples, static_cast<int>(given));
  glGenRenderbuffers(1, &msaa_depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width_, height_);
  glGenFramebuffers(1, &msaa_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            msaa_depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (ok) {
    samples_ = samples;
    return true;
  }
  if (msaa_fbo_) glDeleteFramebuffers(1, &msaa_fbo_);
  if (msaa_color_) glDeleteRenderbuffers(1, &msaa_color_);
  if (msaa_depth_) glDeleteRenderbuffers(1, &msaa_depth_);
  msaa_fbo_ = msaa_color_ = msaa_depth_ = 0;
  return false;
}

// Copies colour only, between equal rectangles as a multisampled source requires, and leaves
// framebuffer 0 bound.
void RenderTarget::resolve() {
  if (!msaa_fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool RenderTarget::resize(int width, int height, int samples) {
  // Compared with the count asked for, not the one granted: where 2 asked became 4, samples_ would
  // differ on each call and force a rebuild.
  if (fbo_ && width == width_ && height == height_ && samples == asked_samples_) return true;
  release();
  asked_samples_ = samples;
  if (width <= 0 || height <= 0) return false;
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, and with only level 0 the texture could not be
  // sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    log::error("render target " + std::to_string(width) + "x" + std::to_string(height) +
               " is not complete");
    release();
    return false;
  }
  width_ = width;
  height_ = height;
  // A refusal still returns true: the plain target serves with samples_ at 1, and the same request
  // is not tried again until size or count changes.
  if (int n = samples > 1 ? supported_samples(samples) : 1; n > 1 && !build_multisampled(n)) {
    static bool told = false;
    if (!told) log::warning("multisampled render targets are refused: edges stay jagged");
    told = true;
  }
  return true;
}

}  // namespace kb::render
