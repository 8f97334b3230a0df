/*
 * Adds the gameplay component classes to the engine's type registry, one line for each class, so a
 * new component needs its own line here.
 */
#include "gameplay/Register.h"

#include "gameplay/GameManagerScript.h"
#include "gameplay/HandDriveControls.h"
#include "gameplay/LevelManagerScript.h"
#include "gameplay/MirrorSwitch.h"
#include "gameplay/ParticleArrayScript.h"
#include "gameplay/PlanColorChange.h"
#include "gameplay/PlayerScript.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_gameplay_types() {
  kb::TypeRegistry::add<GameManagerScript>();
  kb::TypeRegistry::add<LevelManagerScript>();
  kb::TypeRegistry::add<PlayerScript>();
  kb::TypeRegistry::add<ParticleArrayScript>();
  kb::TypeRegistry::add<PlanColorChange>();
  kb::TypeRegistry::add<HandDriveControls>();
  kb::TypeRegistry::add<MirrorSwitch>();
}

// Installs nothing: the components do their work through their own callbacks, and the engine
// argument stays unused.
void register_gameplay_install(kb::Engine&) {}
