#include "showroom/KeyButtons.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"

using namespace kb;

void KeyButtons::describe(Describer& d) {
  KB_FIELD(d, keys);
  KB_FIELD(d, buttons);
}

void KeyButtons::update() {
  Engine& e = engine();
  size_t n = std::min(keys.size(), buttons.size());
  std::vector<Key> used;
  for (size_t i = 0; i < n; ++i) {
    Key key = key_from_name(keys[i]);
    GameObject* button = buttons[i].get();
    if (!button || !e.input().key_down(key)) continue;
    if (std::find(used.begin(), used.end(), key) != used.end()) continue;
    // Refused when no pointer could press the button now; the key then tries its next one.
    if (e.ui().click(*button).empty()) used.push_back(key);
  }
}
