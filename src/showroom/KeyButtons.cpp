#include "showroom/KeyButtons.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"

using namespace kb;

void KeyButtons::describe(Describer& d) {
  d.field("keys", keys);
  d.field("buttons", buttons);
}

void KeyButtons::update() {
  Engine& e = engine();
  size_t n = std::min(keys.size(), buttons.size());
  for (size_t i = 0; i < n; ++i) {
    GameObject* button = buttons[i].get();
    if (!button || !e.input().key_down(key_from_name(keys[i]))) continue;
    // Refused when no pointer could press it now; the key then does nothing.
    e.ui().click(*button);
  }
}
