#pragma once
// The loading screen: loads a scene in the background while a fill bar grows toward the
// load's progress, and lets the scene in only once the bar has been animated to full.
#include <memory>
#include <string>

#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

namespace kb {
class AsyncSceneLoad;
}

class Loading : public kb::Component {
  KB_COMPONENT(Loading)
 public:
  std::string sceneToLoad = "Game_Play";
  kb::Ref<kb::Image> fillImag;

  void describe(kb::Describer& d) override;
  void start() override;
  // One bar step: sample the progress, animate the bar to it, then wait or let the scene in.
  void _Loading();

  const kb::AsyncSceneLoad* load() const { return async.get(); }

 private:
  std::shared_ptr<kb::AsyncSceneLoad> async;
};
