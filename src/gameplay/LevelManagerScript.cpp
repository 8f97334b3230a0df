/*
 * On awake, makes a copy of the stored level and paints the stored vehicle; on start, switches
 * that vehicle on and moves it to the level's start marker. SaveObject carries the level copy from
 * awake to start, so awake has to run first. The level, vehicle and colour choices are read from
 * stored preferences.
 */
#include "gameplay/LevelManagerScript.h"

#include "gameplay/Levels.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;

Ref<LevelManagerScript> LevelManagerScript::instance;

namespace {
constexpr const char* kStartMarker = "Start";
}

void LevelManagerScript::describe(Describer& d) {
  KB_FIELD(d, Levels);
  KB_FIELD(d, Players);
  KB_FIELD(d, BodyMateriasls);
  KB_FIELD(d, SaveObject);
  d.method("SelectVehicle", &LevelManagerScript::SelectVehicle);
}

void LevelManagerScript::awake() {
  if (!instance) instance = Ref<LevelManagerScript>(this);
  int l =
      levels::clamp_level(prefs().get_int(keys::NewCurrentLevel), static_cast<int>(Levels.size()));
  // An empty list clamps to 0, and 0 < 0 fails, so nothing is indexed. With 5 levels a stored 9
  // becomes 4.
  if (l < static_cast<int>(Levels.size()) && Levels[l])
    SaveObject = Ref<GameObject>(engine().instantiate(*Levels[l]));
  else
    log::error("the gameplay scene has no level template to build");
  SelectVehicle();
}

// The stored flag makes this one-shot: after a pass sets ColorApplied, further calls return at
// once until ColorWaiting is stored again.
void LevelManagerScript::SelectVehicle() {
  PrefStore& p = prefs();
  if (p.get_int(keys::ColorBecomeChange) != keys::ColorWaiting) return;
  int v = levels::vehicle_index(p.get_int(keys::Index), static_cast<int>(BodyMateriasls.size()));
  if (v < static_cast<int>(BodyMateriasls.size()) && BodyMateriasls[v]) {
    BodyMateriasls[v]->color = {p.get_float(keys::Color1), p.get_float(keys::Color2),
                                p.get_float(keys::Color3), 1.0f};
  }
  p.set_int(keys::ColorBecomeChange, keys::ColorApplied);
}

void LevelManagerScript::start() {
  if (Players.empty()) return;
  int v = levels::vehicle_index(prefs().get_int(keys::Index), static_cast<int>(Players.size()));
  GameObject* vehicle = Players[v].get();
  if (!vehicle) return;
  // Comes before the level check, so the vehicle appears even when no level was built.
  vehicle->set_active(true);
  if (!SaveObject) return;
  // The first child of a level is its start marker; any other object there (a road piece)
  // would put the vehicle inside it.
  GameObject* marker = SaveObject->child(0);
  if (!marker || marker->name() != kStartMarker) {
    log::error("level '" + SaveObject->name() + "' has no start marker (a first child named '" +
               kStartMarker + "'); the vehicle stays where the scene places it");
    return;
  }
  vehicle->set_world_position(marker->world_position());
  vehicle->set_world_rotation(marker->world_rotation());
}
