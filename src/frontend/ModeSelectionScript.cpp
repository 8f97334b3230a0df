/*
 * Each way off this screen plays the button sound, then goes through leave_to, which shows the
 * loading object and asks the engine for the next scene. The chosen mode travels to the level
 * screen through the preferences, so it is stored before the load is requested.
 */
#include "frontend/ModeSelectionScript.h"

#include "frontend/ScreenActions.h"
#include "frontend/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;
using frontend::sdk;

void ModeSelectionScript::describe(Describer& d) {
  KB_FIELD(d, loading);
  KB_FIELD(d, ButtonSound);
  KB_FIELD(d, MainMenuSound);
  KB_FIELD(d, ModeNumber1);
  d.method("ModeSelection", &ModeSelectionScript::ModeSelection);
  d.method("LoadLevelSelectionFunction", &ModeSelectionScript::LoadLevelSelectionFunction);
  d.method("LoadCarSelectionFunction", &ModeSelectionScript::LoadCarSelectionFunction);
}

void ModeSelectionScript::start() {
  frontend::set_volume(MainMenuSound, frontend::music_on() ? 1.0f : 0.0f);
}

// The loading object is switched on before the load request, so it is already active when the
// scene change begins.
void ModeSelectionScript::leave_to(const char* scene) {
  frontend::set_active(loading, true);
  engine().load_scene(scene);
}

// ModeNumber is stored as given, with no range check. It is also kept in the member, so
// LoadLevelSelectionFunction can store the same mode again.
void ModeSelectionScript::ModeSelection(int ModeNumber) {
  frontend::play(ButtonSound);
  ModeNumber1 = ModeNumber;
  if (auto* s = sdk()) s->ShowInterestitial();
  prefs().set_int(keys::CurrentMode, ModeNumber1);
  leave_to("LevelSelection");
}

// Stores the mode remembered on this screen: 0 until one was chosen here.
void ModeSelectionScript::LoadLevelSelectionFunction() {
  frontend::play(ButtonSound);
  prefs().set_int(keys::CurrentMode, ModeNumber1);
  leave_to("LevelSelection");
}

void ModeSelectionScript::LoadCarSelectionFunction() {
  frontend::play(ButtonSound);
  if (auto* s = sdk()) s->ShowInterestitial();
  leave_to("Mainmenu");
}
