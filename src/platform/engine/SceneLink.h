#pragma once
// A button's way to another scene: Open() loads the scene named in `scene` (a plain load,
// at the start of the next frame).
#include <string>

#include "platform/engine/Describe.h"

namespace kb {

class SceneLink : public Component {
  KB_COMPONENT(SceneLink)
 public:
  std::string scene;
  void describe(Describer& d) override;
  void Open();
};

}  // namespace kb
