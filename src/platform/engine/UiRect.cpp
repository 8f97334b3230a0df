#include "platform/engine/Ui.h"
#include "platform/engine/UiLayout.h"

namespace kb {

namespace ui_layout {

Rect place(const RectTransform& rt, const Rect& p) {
  float ax0 = p.x + p.w * rt.anchor_min.x, ax1 = p.x + p.w * rt.anchor_max.x;
  float ay0 = p.y + p.h * rt.anchor_min.y, ay1 = p.y + p.h * rt.anchor_max.y;
  float w = ax1 - ax0 + rt.size.x;
  float h = ay1 - ay0 + rt.size.y;
  // The pivot sits at the anchors' reference point (between the anchors, by the
  // pivot) moved by position.
  float px = ax0 + (ax1 - ax0) * rt.pivot.x + rt.position.x;
  float py = ay0 + (ay1 - ay0) * rt.pivot.y + rt.position.y;
  return {px - rt.pivot.x * w, py - rt.pivot.y * h, w, h};
}

static bool under_canvas(const GameObject* o) {
  for (; o; o = o->parent())
    if (exact<Canvas>(*o)) return true;
  return false;
}

Rect rect_of(const GameObject& o) {
  const GameObject* parent = o.parent();
  if (exact<Canvas>(o) && !under_canvas(parent)) return kScreen;
  Rect outer = parent ? rect_of(*parent) : kScreen;
  if (auto* rt = exact<RectTransform>(o)) return place(*rt, outer);
  return outer;
}

}  // namespace ui_layout

void RectTransform::describe(Describer& d) {
  KB_FIELD(d, anchor_min);
  KB_FIELD(d, anchor_max);
  KB_FIELD(d, pivot);
  KB_FIELD(d, position);
  KB_FIELD(d, size);
}

Rect RectTransform::screen_rect() const { return ui_layout::rect_of(game_object()); }

void RectTransform::set_screen_center(Vec2 p) {
  // The rect moves one for one with position.
  position = position + (p - screen_rect().center());
}

}  // namespace kb
