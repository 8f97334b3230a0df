#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"
#include "platform/engine/UiLayout.h"

namespace kb {

void Canvas::describe(Describer& d) { d.field("sort_order", sort_order); }

void Image::describe(Describer& d) {
  d.field("color", color);
  d.field("texture", texture);
  d.field("fill_amount", fill_amount);
  d.field("fill_method", fill_method);
  d.field("raycast_target", raycast_target);
  d.field("camera_feed", camera_feed);
}

void Text::describe(Describer& d) {
  d.field("text", text);
  d.field("font_size", font_size);
  d.field("color", color);
  d.field("alignment", alignment);
  d.field("bold", bold);
  d.field("raycast_target", raycast_target);
}

void Button::describe(Describer& d) {
  d.field("interactable", interactable);
  d.field("on_click", on_click);
  d.field("pressed_tint", pressed_tint);
  d.method("click", &Button::click);
}

void Button::on_pointer_event(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      if (interactable) ++presses_;
      break;
    case PointerEvent::Kind::Move:
      break;
    case PointerEvent::Kind::Up: {
      if (presses_ == 0) break;  // pressed while not interactable, or reset by a disable
      --presses_;
      // Clicks only when released over the button, not over something drawn on top.
      if (interactable && is_active_and_enabled() &&
          ui_layout::within(engine().ui().hit(e.position), game_object()))
        click();
      break;
    }
  }
}

void Button::on_disable() { presses_ = 0; }

void Button::click() { run_bindings(on_click, game_object()); }

}  // namespace kb
