/*
 * Lists the fields of four widgets for the engine's Describer and turns pointer events into button
 * clicks. A press counted on Down is paired with a later Up, which runs the click bindings while
 * the button is still usable and under the pointer.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"
#include "platform/engine/UiLayout.h"

namespace kb {

void Canvas::describe(Describer& d) { KB_FIELD(d, sort_order); }

void Image::describe(Describer& d) {
  KB_FIELD(d, color);
  KB_FIELD(d, texture);
  KB_FIELD(d, fill_amount);
  KB_FIELD(d, fill_method);
  KB_FIELD(d, raycast_target);
  KB_FIELD(d, camera_feed);
}

void Text::describe(Describer& d) {
  KB_FIELD(d, text);
  KB_FIELD(d, font_size);
  KB_FIELD(d, color);
  KB_FIELD(d, alignment);
  KB_FIELD(d, bold);
  KB_FIELD(d, raycast_target);
}

void Button::describe(Describer& d) {
  KB_FIELD(d, interactable);
  KB_FIELD(d, on_click);
  KB_FIELD(d, pressed_tint);
  d.method("click", &Button::click);
}

void Button::on_pointer_event(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      // A count rather than a flag, so overlapping presses each need their own release: after
      // Down, Down, Up one is still held.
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
