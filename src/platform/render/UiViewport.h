#pragma once
// Where the 1280 x 720 reference UI sits in a window of any size: scaled to match the
// height (or the width, when the window is narrower than the reference shape, so
// nothing is cut off) and centred. Window input goes through the same mapping.
#include <algorithm>

#include "platform/engine/Ui.h"

namespace kb::render {

struct UiViewport {
  int width = 1280, height = 720;  // window pixels
  float scale = 1;
  float offset_x = 0, offset_y = 0;

  static UiViewport fit(int width, int height) {
    UiViewport v;
    v.width = std::max(width, 1);
    v.height = std::max(height, 1);
    v.scale = std::min(v.height / kReferenceHeight, v.width / kReferenceWidth);
    v.offset_x = (v.width - kReferenceWidth * v.scale) * 0.5f;
    v.offset_y = (v.height - kReferenceHeight * v.scale) * 0.5f;
    return v;
  }
  Vec2 to_reference(Vec2 px) const {
    return {(px.x - offset_x) / scale, (px.y - offset_y) / scale};
  }
  Vec2 to_pixels(Vec2 ref) const { return {ref.x * scale + offset_x, ref.y * scale + offset_y}; }
};

}  // namespace kb::render
