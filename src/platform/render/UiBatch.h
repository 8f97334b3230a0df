#pragma once
// UI geometry of one frame (no GL): triangles in reference pixels with colour and
// texture coordinates, split into runs that share a texture so they draw in a few
// calls. Text glyphs use the font atlas and never split a run.
#include <cstdint>
#include <vector>

#include "platform/engine/Ui.h"

namespace kb::render {

class FontAtlas;

struct UiVertex {
  float x, y;
  float u, v;
  float r, g, b, a;
  float text;  // 1: alpha from the font atlas, 0: colour from the texture
};

struct UiRun {
  uint32_t texture;          // GL name; 0 = the plain white texture
  int first = 0, count = 0;  // vertices
};

// Texture coordinates of a rect's corners: (u0, v0) at the top left.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class UiBatch {
 public:
  void clear() {
    vertices_.clear();
    runs_.clear();
    quads_ = 0;
  }
  // A rect rotated by `degrees` (clockwise on screen) about its centre.
  void quad(const Rect& r, const Color& c, uint32_t texture = 0, UvRect uv = {}, float degrees = 0);
  // The part of a rect an image's fill shows: 1 horizontal (from the left), 2 vertical
  // (from the bottom), 3 radial (clockwise from the top).
  void filled(const Rect& r, const Color& c, uint32_t texture, UvRect uv, int method, float amount,
              float degrees);
  void text(const FontAtlas& font, const std::string& s, float size, bool bold, const Rect& r,
            int alignment, const Color& c);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiRun>& runs() const { return runs_; }
  int quads() const { return quads_; }

 private:
  void begin(uint32_t texture);
  void vertex(float x, float y, float u, float v, const Color& c, float text = 0);
  std::vector<UiVertex> vertices_;
  std::vector<UiRun> runs_;
  int quads_ = 0;
};

}  // namespace kb::render
