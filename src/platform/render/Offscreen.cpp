/*
 * Draws the engine's scenes through a hidden window's GL context into a multisampled target, then
 * resolves the picture so it can be read or saved. open() has to succeed before render(), since
 * the renderer exists only from then on. save_screenshot() asks the installed source first and
 * otherwise keeps one offscreen renderer for the whole process.
 */
#include "platform/render/Offscreen.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace kb::render {

Offscreen::~Offscreen() {
  // GL objects go before their context.
  window_.make_current();
  renderer_.reset();
  target_.release();
}

std::string Offscreen::open(const std::filesystem::path& content_dir, int width, int height,
                            int samples) {
  prefer_offscreen_without_display();
  GlWindow::Options o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.resizable = false;
  o.vsync = false;
  o.samples = 0;  // it draws into a multisampled target of its own
  if (std::string e = window_.open(o); !e.empty()) return e;
  renderer_ = std::make_unique<Renderer>(content_dir);
  if (!renderer_->init()) {
    // Dropped while the window's context still exists; is_open() then answers false.
    renderer_.reset();
    window_.close();
    return "the renderer's shaders do not build (see the log)";
  }
  width_ = width;
  height_ = height;
  samples_ = samples == kAutoMsaa ? auto_samples() : std::max(1, samples);
  return {};
}

void Offscreen::render(const Engine& engine, int width, int height) {
  window_.make_current();
  if (!target_.resize(width, height, samples_)) return;
  width_ = width;
  height_ = height;
  renderer_->render(engine, width, height, target_.framebuffer());
  target_.resolve();
  // GL ES cannot read pixels back from a multisampled framebuffer, so later reads must come from
  // the resolved one.
  renderer_->frame_resolved_into(target_.resolved_framebuffer());
}

void Offscreen::finish() { glFinish(); }

GpuMemory Offscreen::gpu_memory() const {
  GpuMemory m = renderer_ ? renderer_->gpu_memory() : GpuMemory{};
  m.targets += target_.memory_bytes();
  return m;
}

namespace {
ScreenshotSource& source() {
  static ScreenshotSource s;
  return s;
}
}  // namespace

// Setting an empty function removes the source, and screenshots go back to offscreen rendering.
void set_screenshot_source(ScreenshotSource s) { source() = std::move(s); }

bool save_screenshot(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    log::error("screenshot: " + why);
    if (error) *error = why;
    return false;
  };
  if (path.empty()) return fail("no file named");
  if (source()) {
    if (source()(path)) return true;
    return fail("cannot write '" + path + "'");
  }
  if (!Engine::exists()) return fail("no engine is running");
  // Made once and kept: a GL context costs a few hundred milliseconds to make.
  static Offscreen* offscreen = nullptr;
  static std::string open_error;
  // A failed open is remembered and not tried again: later calls report the same reason.
  if (!offscreen && open_error.empty()) {
    auto o = std::make_unique<Offscreen>();
    open_error = o->open(Engine::current().options().content_dir);
    // Ownership is given up here, so the destructor and its GL calls never run at process exit.
    if (open_error.empty()) offscreen = o.release();
  }
  if (!offscreen) return fail("no GL context for offscreen rendering: " + open_error);
  offscreen->render(Engine::current());
  if (!offscreen->renderer().save_screenshot(path)) return fail("cannot write '" + path + "'");
  return true;
}

}  // namespace kb::render
