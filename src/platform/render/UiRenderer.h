#pragma once
// The UI pass: the canvases' images, filled images and texts (and the ad overlay on
// top) gathered into one vertex list and drawn in a few calls over the world.
#include <functional>

#include "platform/engine/AdOverlay.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderStats.h"
#include "platform/render/UiBatch.h"
#include "platform/render/UiViewport.h"

namespace kb {
class Engine;
class GameObject;
}  // namespace kb

namespace kb::render {

class TextureCache;

// The texture a camera renders into and how to sample it, or 0 when it renders none.
// The texture a camera draws into, shown in `drawn` (reference pixels).
using CameraFeed = std::function<uint32_t(const GameObject& camera, const Rect& drawn, UvRect& uv)>;

// Builds the UI geometry of the live scenes (no GL; tests read the batch).
void build_ui(const Engine& engine, TextureCache* textures, const FontAtlas& font,
              const CameraFeed& feed, UiBatch& out);
// The banner strip and the full-screen test advertisement.
void build_ad_overlay(const AdOverlayState& ads, const FontAtlas& font, UiBatch& out);

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init();
  const FontAtlas& font() const { return font_; }
  // Draws a batch over the bound framebuffer.
  void draw(const UiBatch& batch, const UiViewport& viewport, RenderStats& stats);
  size_t font_bytes() const { return size_t(font_.width()) * font_.height(); }
  size_t vertex_bytes() const { return capacity_; }

 private:
  FontAtlas font_;
  GLuint solid_ = 0, textured_ = 0, vao_ = 0, vbo_ = 0, font_texture_ = 0;
  GLint solid_map_ = -1, textured_map_ = -1;
  size_t capacity_ = 0;
};

}  // namespace kb::render
