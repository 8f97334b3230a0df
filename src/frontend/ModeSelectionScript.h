#pragma once
// The mode choice: stores the chosen mode and opens the level screen, or goes back to the
// showroom of the main menu scene.
#include "platform/engine/AudioSource.h"
#include "platform/engine/Describe.h"

class ModeSelectionScript : public kb::Component {
  KB_COMPONENT(ModeSelectionScript)
 public:
  kb::Ref<kb::GameObject> loading;
  kb::Ref<kb::AudioSource> ButtonSound;
  kb::Ref<kb::AudioSource> MainMenuSound;

  void describe(kb::Describer& d) override;
  void start() override;

  void ModeSelection(int ModeNumber);
  void LoadLevelSelectionFunction();
  void LoadCarSelectionFunction();

 private:
  void leave_to(const char* scene);

  int ModeNumber1 = 0;  // the mode last chosen on this screen
};
