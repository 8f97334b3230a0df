#pragma once
// The level screen: unlocks the level buttons up to the stored progress, opens on the page
// of the furthest unlocked level, pages left and right, and opens the chosen level.
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

class level : public kb::Component {
  KB_COMPONENT(level)
 public:
  // Level buttons: the button at index i opens level i; its child 1 is the locked marker.
  std::vector<kb::Ref<kb::Button>> levels;
  kb::Ref<kb::GameObject> loading;
  // Pages of level buttons, and where PanelMovement goes to show each of them.
  std::vector<kb::Ref<kb::GameObject>> LevelPanel;
  std::vector<kb::Ref<kb::GameObject>> LevelPosition;
  kb::Ref<kb::GameObject> RightButton, LeftButton;
  kb::Ref<kb::GameObject> PanelMovement;
  kb::Ref<kb::AudioSource> Mm;
  kb::Ref<kb::AudioSource> ButtonSound;

  void describe(kb::Describer& d) override;
  void start() override;

  void levelSelect(int LevelNumber);
  void StartGameFunction();
  void RightFunction();
  void LeftFunction();
  void ModeSelection();

  // The page that holds level v, or -1 when the stored value is outside the page rule.
  static int page_of(int v);

 private:
  void show_page();
  void leave_to(const char* scene);

  int counter = 0;      // the current page
  int NumberLevel = 0;  // the level chosen on this screen
};
