#include "platform/engine/SceneLink.h"

#include "platform/engine/Engine.h"

namespace kb {

void SceneLink::describe(Describer& d) {
  d.field("scene", scene);
  d.method("Open", &SceneLink::Open);
}

void SceneLink::Open() { engine().load_scene(scene); }

}  // namespace kb
