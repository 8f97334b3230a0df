/*
 * Keeps a slider's value in range and shows it. Pointer presses and drags go through set_value,
 * which runs the bindings on a change; update then moves the fill and the handle to match the
 * value.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/Ui.h"
#include "platform/engine/UiLayout.h"

namespace kb {

void Slider::describe(Describer& d) {
  KB_FIELD(d, min);
  KB_FIELD(d, max);
  KB_FIELD(d, value);
  KB_FIELD(d, interactable);
  KB_FIELD(d, fill);
  KB_FIELD(d, handle);
  KB_FIELD(d, on_value_changed);
  d.method("set_value", &Slider::set_value);
}

static float clamp_to(float v, float lo, float hi) {
  // std::clamp needs ordered limits, so a reversed range is swapped first; NaN becomes the lower
  // limit.
  if (lo > hi) std::swap(lo, hi);
  if (std::isnan(v)) return lo;
  return std::clamp(v, lo, hi);
}

void Slider::set_value(float v) {
  v = clamp_to(v, min, max);
  // An unchanged value runs no bindings, so a handler that sets the same value again does not
  // loop.
  if (v == value) return;
  value = v;
  run_bindings(on_value_changed, game_object());
}

float Slider::fraction() const {
  float span = max - min;
  if (span == 0 || std::isnan(span)) return 0;
  // Works for a reversed range too: min 10, max 0, value 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value - min) / span, 0.0f, 1.0f);
}

void Slider::on_pointer_event(const PointerEvent& e) {
  if (!interactable || e.kind == PointerEvent::Kind::Up) return;
  // Press and drag both put the value where the pointer is along the track.
  Rect r = ui_layout::rect_of(game_object());
  float t = r.w > 0 ? std::clamp((e.position.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
  set_value(min + t * (max - min));
}

void Slider::update() {
  // Fields written directly (content, the driver) are brought back into range here.
  value = clamp_to(value, min, max);
  float t = fraction();
  if (GameObject* f = fill.get())
    if (auto* img = f->get_component<Image>()) img->fill_amount = t;
  if (GameObject* h = handle.get())
    if (auto* rt = ui_layout::exact<RectTransform>(*h)) {
      Rect track = ui_layout::rect_of(game_object());
      rt->set_screen_center({track.x + t * track.w, rt->screen_rect().center().y});
    }
}

}  // namespace kb
