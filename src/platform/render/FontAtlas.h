#pragma once
// Text from a stb_truetype atlas (no GL): the DejaVu faces, regular and bold, packed
// once into one single-channel picture; layout places glyph quads in a rect in
// reference pixels, wrapping words to the rect's width.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ui.h"

namespace kb::render {

struct GlyphQuad {
  float x0, y0, x1, y1;  // reference pixels, y down
  float s0, t0, s1, t1;  // atlas coordinates
};

class FontAtlas {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Reads and packs both faces; false (with an error in the log) when a face is missing.
  bool load(const std::string& regular = kRegularPath, const std::string& bold = kBoldPath);
  bool loaded() const { return loaded_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Hands the picture over (for upload); the glyphs' places stay for layout.
  std::vector<uint8_t> take_pixels() { return std::move(pixels_); }

  // Width of one line of text at a font size.
  float line_width(std::string_view utf8, float size, bool bold) const;
  float line_height(float size) const { return size * 1.17f; }
  // Lines after wrapping to max_width (explicit line breaks kept).
  std::vector<std::string> wrap(std::string_view utf8, float size, bool bold,
                                float max_width) const;
  // Glyph quads of text laid out in rect: wrapped, centred vertically, aligned 0 left,
  // 1 centre, 2 right.
  void layout(std::string_view utf8, float size, bool bold, const Rect& rect, int alignment,
              const std::function<void(const GlyphQuad&)>& out) const;

 private:
  struct Face;
  const Face& face(bool bold) const;
  std::shared_ptr<Face> regular_, bold_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  bool loaded_ = false;
};

// Code points of a UTF-8 string; malformed bytes read as '?'.
std::vector<uint32_t> decode_utf8(std::string_view s);

}  // namespace kb::render
