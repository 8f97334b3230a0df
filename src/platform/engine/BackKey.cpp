/*
 * Spends a back key press on the first listed button that takes a click, with the frame of the
 * last used press shared by all instances.
 */
#include "platform/engine/BackKey.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"

namespace kb {

void BackKey::describe(Describer& d) {
  KB_FIELD(d, buttons);
  d.method("press_back", &BackKey::press_back);
}

bool BackKey::press_back() {
  UiSystem& ui = engine().ui();
  for (auto& b : buttons)
    if (GameObject* o = b.get(); o && ui.click(*o).empty()) return true;
  return false;
}

void BackKey::update() {
  Engine& e = engine();
  if (!e.input().back_key_down() || taken_frame_ == e.frame_count()) return;
  // Marked only after a click succeeded, so another BackKey can still try the same press.
  if (press_back()) taken_frame_ = e.frame_count();
}

}  // namespace kb
