/*
 * Exposes a scene name and an Open method that loads that scene.
 */
#include "platform/engine/SceneLink.h"

#include "platform/engine/Engine.h"

namespace kb {

void SceneLink::describe(Describer& d) {
  KB_FIELD(d, scene);
  d.method("Open", &SceneLink::Open);
}

void SceneLink::Open() { engine().load_scene(scene); }

}  // namespace kb
