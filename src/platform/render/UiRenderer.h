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
using CameraFeed = std::function<uint32_t(const GameObject& camera, UvRect& uv)>;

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
  void draw(const UiBatch& batch, const UiViewport& viewport, GLuint white, RenderStats& stats);

 private:
  FontAtlas font_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, font_texture_ = 0;
  GLint u_map_ = -1, u_tex_ = -1, u_font_ = -1;
  size_t capacity_ = 0;
};

}  // namespace kb::render
