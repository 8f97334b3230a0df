#include "platform/render/Renderer.h"

#include <stb_image_write.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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

bool Renderer::init() {
  mirror_samples_ = auto_samples();
  return world_.init() && ui_.init();
}

uint32_t Renderer::camera_feed(const GameObject& object, const Rect& drawn, UvRect& uv) {
  const Camera* cam = object.get_component<Camera>();
  if (!cam || !cam->is_active_and_enabled() || !cam->render_to_texture) return 0;
  Mirror& slot = mirrors_[cam->handle().index];
  if (slot.camera != cam->handle() || !slot.target)
    slot = Mirror{cam->handle(), std::make_unique<RenderTarget>()};
  // No more pixels than it shows on screen, and at most its texture size. An image shown
  // twice in a frame keeps the size of the first.
  if (slot.frame != frames_) {
    auto fit = [](float shown, float most) {
      return std::clamp(static_cast<int>(std::lround(std::min(shown, most))), 1, 4096);
    };
    if (!slot.target->resize(fit(drawn.w * ui_scale_, cam->texture_size.x),
                             fit(drawn.h * ui_scale_, cam->texture_size.y), mirror_samples_))
      return 0;
    slot.frame = frames_;
  }
  // A render target's rows start at the bottom; a mirror shows left and right swapped.
  uv = cam->mirror ? UvRect{1, 1, 0, 0} : UvRect{0, 1, 1, 0};
  return slot.target->texture();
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
  ++frames_;
  world_.collect(engine, textures_);
  ViewSetup view;
  const bool world = main_view(view);
  // The UI first, as geometry: it tells which camera pictures show, and at what size.
  UiViewport viewport = UiViewport::fit(width, height);
  ui_scale_ = viewport.scale;
  batch_.clear();
  build_ui(
      engine, &textures_, ui_.font(),
      [this](const GameObject& cam, const Rect& drawn, UvRect& uv) {
        return camera_feed(cam, drawn, uv);
      },
      batch_);
  build_ad_overlay(ad_overlay(), ui_.font(), batch_);

  // Then the cameras that draw into those pictures (the rear-view mirror).
  std::erase_if(mirrors_, [](auto& kv) { return !Ref<Camera>(kv.second.camera); });
  bool feeds = false;
  for (Camera* cam : Camera::enabled_cameras()) {
    if (!cam->render_to_texture) continue;
    auto it = mirrors_.find(cam->handle().index);
    if (it == mirrors_.end() || it->second.frame != frames_) continue;  // not on screen
    feeds = true;
    RenderTarget& rt = *it->second.target;
    glBindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer());
    world_.draw(ViewSetup::from(*cam), rt.width(), rt.height(), stats_);
    rt.resolve();
  }
  if (!feeds) {
    // Nothing draws into a texture: the world, the view and the UI say it all.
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
  }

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
  ui_.draw(batch_, viewport, stats_);

  last_target_ = target;
  last_width_ = width;
  last_height_ = height;
  drew = true;
  if (frames_ % 120 == 0) textures_.sweep();
}

GpuMemory Renderer::gpu_memory() const {
  GpuMemory m;
  m.textures = textures_.bytes() + ui_.font_bytes();
  m.meshes = world_.mesh_bytes();
  for (auto& [slot, mirror] : mirrors_)
    if (mirror.target) m.targets += mirror.target->memory_bytes();
  m.buffers = world_.instance_bytes() + ui_.vertex_bytes();
  return m;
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

namespace {

// RGBA rows to RGB rows, in the same order or upside down: a frame is opaque, and RGB is a
// quarter less to filter and deflate.
void to_rgb(const uint8_t* rgba, int width, int height, bool flip, std::vector<uint8_t>& rgb) {
  rgb.resize(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rgba + size_t(flip ? height - 1 - y : y) * width * 4;
    uint8_t* out = rgb.data() + size_t(y) * width * 3;
    for (int x = 0; x < width; ++x, in += 4, out += 3)
      out[0] = in[0], out[1] = in[1], out[2] = in[2];
  }
}

// stbi_write_png ignores failed writes, so a full disk would leave a cut file behind an answer
// of success: the bytes go through our own checked file instead.
bool write_rgb_png(const std::string& path, int width, int height, const uint8_t* rgb) {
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
  // Every row takes the "sub" filter, which suits rendered pictures and spares stb
  // trying all five per row.
  stbi_write_force_png_filter = 1;
  bool encoded = stbi_write_png_to_func(put, &sink, width, height, 3, rgb, width * 3) != 0;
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

}  // namespace

bool write_png(const std::string& path, const Pixels& p) {
  if (p.width <= 0 || p.height <= 0) return false;
  std::vector<uint8_t> rgb;
  to_rgb(p.rgba.data(), p.width, p.height, false, rgb);
  return write_rgb_png(path, p.width, p.height, rgb.data());
}

bool Renderer::save_screenshot(const std::string& path) {
  if (last_width_ <= 0 || last_height_ <= 0) {
    log::error("screenshot: nothing has been rendered yet");
    return false;
  }
  // Read straight into buffers kept for the next one, turned the right way up on the way.
  shot_rgba_.resize(size_t(last_width_) * last_height_ * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, last_target_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, last_width_, last_height_, GL_RGBA, GL_UNSIGNED_BYTE, shot_rgba_.data());
  to_rgb(shot_rgba_.data(), last_width_, last_height_, true, shot_rgb_);
  return write_rgb_png(path, last_width_, last_height_, shot_rgb_.data());
}

}  // namespace kb::render
