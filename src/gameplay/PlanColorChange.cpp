/*
 * Picks a texture by the stored level number and puts it on the object's material once, at start.
 */
#include "gameplay/PlanColorChange.h"

#include "gameplay/Levels.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;

void PlanColorChange::describe(Describer& d) { KB_FIELD(d, PlanTexture); }

void PlanColorChange::start() {
  if (PlanTexture.empty()) return;
  auto* renderer = game_object().get_component<MeshRenderer>();
  if (!renderer) return;
  // A number past the end gives the first texture, not the last: with 4 textures, 4 becomes 0. The
  // empty check above guarantees that entry 0 exists.
  int k = levels::vehicle_index(prefs().get_int(keys::Currentlevel),
                                static_cast<int>(PlanTexture.size()));
  Material* own = renderer->material_instance();
  if (!own) {
    log::error("PlanColorChange on '" + game_object().name() +
               "': its MeshRenderer has no material to put the plan texture on");
    return;
  }
  own->texture = PlanTexture[k].shared();
}
