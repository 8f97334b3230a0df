#pragma once
// Keyboard shortcuts for on-screen buttons: a key pressed clicks the first of its buttons
// that a pointer could press now (shown, interactable and not covered).
#include <string>
#include <vector>

#include "platform/engine/Describe.h"

class KeyButtons : public kb::Component {
  KB_COMPONENT(KeyButtons)
 public:
  // Pairs in order: keys[i] clicks buttons[i]; a key may name several buttons.
  std::vector<std::string> keys;  // key names: "left", "right", "escape", ...
  std::vector<kb::Ref<kb::GameObject>> buttons;

  void describe(kb::Describer& d) override;
  void update() override;
};
