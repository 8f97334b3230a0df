/*
 * Turns button calls into writes of one flag on the shared game manager; without a manager a press
 * does nothing.
 */
#include "gameplay/MirrorSwitch.h"

#include "gameplay/GameManagerScript.h"

void MirrorSwitch::describe(kb::Describer& d) {
  d.method("MirrorOn", &MirrorSwitch::MirrorOn);
  d.method("MirrorOff", &MirrorSwitch::MirrorOff);
}

void MirrorSwitch::MirrorOn() {
  if (GameManagerScript* gm = GameManagerScript::instance.get()) gm->BackMirrerFlag = true;
}

void MirrorSwitch::MirrorOff() {
  if (GameManagerScript* gm = GameManagerScript::instance.get()) gm->BackMirrerFlag = false;
}
