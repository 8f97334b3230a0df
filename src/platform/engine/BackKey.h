#pragma once
// The back key (Escape, a phone's back button) on a screen: when it goes down, the first
// of the listed buttons that a pointer could press right now (active, interactable, not
// covered) is clicked, as a tap on it would. A screen lists its buttons from the most
// specific (a dialog's "No") to the most general (its own back button); one back key press
// clicks at most one button, whichever BackKey of the live scenes takes it first.
#include <vector>

#include "platform/engine/Describe.h"

namespace kb {

class BackKey : public Component {
  KB_COMPONENT(BackKey)
 public:
  std::vector<Ref<GameObject>> buttons;
  void describe(Describer& d) override;
  void update() override;

  // Clicks the first pressable button of the list; false when none could be pressed.
  bool press_back();
  // Lets the next back key press through again (an engine's reset between tests).
  static void reset() { taken_frame_ = 0; }

 private:
  static inline uint64_t taken_frame_ = 0;  // frame whose back key press a BackKey used
};

}  // namespace kb
