#include "platform/render/Renderer.h"

#include <stb_image_write.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/engine/AdOverlay.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fnv.h"
#include "platform/engine/Log.h"

namespace kb::render {

Renderer::Renderer(std::filesystem::path content_dir) : textures_(std::move(content_dir)) {}

Renderer::~Renderer() = default;

bool Renderer::init() { return world_.init() && ui_.init(); }

uint32_t Renderer::camera_feed(const GameObject& object, UvRect& uv) {
  const Camera* cam = object.get_component<Camera>();
  if (!cam || !cam->is_active_and_enabled() || !cam->render_to_texture) return 0;
  auto it = mirrors_.find(cam->handle().index);
  if (it == mirrors_.end() || it->second.first != cam->handle()) return 0;
  // A render target's rows start at the bottom; a mirror shows left and right swapped.
  uv = cam->mirror ? UvRect{1, 1, 0, 0} : UvRect{0, 1, 1, 0};
  return it->second.second->texture();
}

void Renderer::render(const Engine& engine, int width, int height, GLuint target) {
  bool drew = false;
  draw(engine, width, height, target, false, drew);
}

bool Renderer::render_if_changed(const Engine& engine, int width, int height, GLuint target) {
  bool drew = false;
  draw(engine, width, height, target, true, drew);
  return drew;
}

namespace {

// The view of the main camera, or of the object a chase camera moves; false when no
// camera sees the world.
bool main_view(ViewSetup& v) {
  if (const Camera* main = Camera::main()) {
    v = ViewSetup::from(*main);
    return true;
  }
  if (const GameObject* view = Camera::main_view()) {
    const Camera* cam = view->get_component<Camera>();
    v = cam ? ViewSetup::from(*cam) : ViewSetup();
    v.position = view->world_position();
    v.rotation = view->world_rotation();
    return true;
  }
  return false;
}

void hash_view(Fnv64& h, bool world, const ViewSetup& v) {
  h.value(world);
  if (!world) return;
  h.value(v.position);
  h.value(v.rotation);
  for (float f : {v.fov, v.near_plane, v.far_plane, v.fog_start, v.fog_end}) h.value(f);
  h.value(v.sky);
  h.value(v.fog);
  h.value(v.background);
  h.value(v.sky_top);
}

}  // namespace

void Renderer::draw(const Engine& engine, int width, int height, GLuint target,
                    bool only_if_changed, bool& drew) {
  stats_ = RenderStats();
  world_.collect(engine, textures_);
  ViewSetup view;
  const bool world = main_view(view);
  auto build_overlay = [&] {
    batch_.clear();
    build_ui(
        engine, &textures_, ui_.font(),
        [this](const GameObject& cam, UvRect& uv) { return camera_feed(cam, uv); }, batch_);
    build_ad_overlay(ad_overlay(), ui_.font(), batch_);
  };

  bool feeds = false;
  for (Camera* cam : Camera::enabled_cameras()) feeds = feeds || cam->render_to_texture;
  if (!feeds) {
    // Nothing draws into a texture: the world, the view and the UI say it all.
    build_overlay();
    Fnv64 h;
    h.value(world_.signature());
    hash_view(h, world, view);
    h.bytes(batch_.vertices().data(), batch_.vertices().size() * sizeof(UiVertex));
    for (const UiRun& r : batch_.runs()) h.value(r);
    for (int v : {width, height, static_cast<int>(target)}) h.value(v);
    uint64_t signature = h.digest() | 1;  // never 0
    if (only_if_changed && signature == last_signature_) return;
    last_signature_ = signature;
  } else {
    last_signature_ = 0;
    // Cameras that draw into a texture first (the rear-view mirror).
    for (Camera* cam : Camera::enabled_cameras()) {
      if (!cam->render_to_texture) continue;
      auto& slot = mirrors_[cam->handle().index];
      if (slot.first != cam->handle() || !slot.second) {
        slot.first = cam->handle();
        slot.second = std::make_unique<RenderTarget>();
      }
      int w = std::clamp(static_cast<int>(cam->texture_size.x), 1, 4096);
      int h = std::clamp(static_cast<int>(cam->texture_size.y), 1, 4096);
      if (!slot.second->resize(w, h, kSamples)) continue;
      glBindFramebuffer(GL_FRAMEBUFFER, slot.second->framebuffer());
      world_.draw(ViewSetup::from(*cam), w, h, stats_);
      slot.second->resolve();
    }
    build_overlay();
  }
  std::erase_if(mirrors_, [](auto& kv) { return !Ref<Camera>(kv.second.first); });

  glBindFramebuffer(GL_FRAMEBUFFER, target);
  if (world) {
    world_.draw(view, width, height, stats_);
  } else {
    // No camera sees the world: only the UI shows.
    glViewport(0, 0, width, height);
    glClearColor(0.04f, 0.04f, 0.05f, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  ui_.draw(batch_, UiViewport::fit(width, height), stats_);

  last_target_ = target;
  last_width_ = width;
  last_height_ = height;
  drew = true;
  if (++frames_ % 120 == 0) textures_.sweep();
}

Pixels Renderer::read_frame() const {
  Pixels p;
  if (last_width_ <= 0 || last_height_ <= 0) return p;
  p.width = last_width_;
  p.height = last_height_;
  p.rgba.resize(size_t(p.width) * p.height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, last_target_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  // GL rows start at the bottom.
  const size_t row = size_t(p.width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < p.height / 2; ++y) {
    uint8_t* a = p.rgba.data() + y * row;
    uint8_t* b = p.rgba.data() + (p.height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;  // a picture, not a mask
  return p;
}

// stbi_write_png ignores failed writes, so a full disk would leave a cut file behind an answer
// of success: the bytes go through our own checked file instead.
bool write_png(const std::string& path, const Pixels& p) {
  if (p.width <= 0 || p.height <= 0) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    log::error("screenshot: cannot write '" + path + "': " + std::strerror(errno));
    return false;
  }
  struct Sink {
    std::FILE* f;
    int error = 0;
  } sink{f};
  auto put = [](void* ctx, void* data, int size) {
    auto* s = static_cast<Sink*>(ctx);
    if (!s->error && std::fwrite(data, 1, size_t(size), s->f) != size_t(size)) s->error = errno;
  };
  bool encoded =
      stbi_write_png_to_func(put, &sink, p.width, p.height, 4, p.rgba.data(), p.width * 4) != 0;
  if (std::fflush(f) != 0 && !sink.error) sink.error = errno;
  struct stat st {};
  bool regular = ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode);
  if (std::fclose(f) != 0 && !sink.error) sink.error = errno;
  if (encoded && !sink.error) return true;
  if (regular) std::remove(path.c_str());  // a cut picture is worth nothing
  log::error("screenshot: cannot write '" + path +
             "': " + (sink.error ? std::strerror(sink.error) : "the PNG encoder failed"));
  return false;
}

bool Renderer::save_screenshot(const std::string& path) const {
  Pixels p = read_frame();
  if (p.width == 0) {
    log::error("screenshot: nothing has been rendered yet");
    return false;
  }
  return write_png(path, p);
}

}  // namespace kb::render
