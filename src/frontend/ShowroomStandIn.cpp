/*
 * Shows the card opposite to the menu panel and, on Confirm, stores the vehicle number before
 * requesting the level screen.
 */
#include "frontend/ShowroomStandIn.h"

#include "frontend/ScreenActions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;

void ShowroomStandIn::describe(Describer& d) {
  d.field("vehicle", vehicle);
  d.field("loading", loading);
  d.field("ButtonSound", ButtonSound);
  d.field("menu", menu);
  d.field("card", card);
  d.method("Confirm", &ShowroomStandIn::Confirm);
}

void ShowroomStandIn::update() {
  // Checked every frame, so the card follows the menu whoever hides it; with either reference
  // empty nothing changes.
  if (menu && card) card->set_active(!menu->active_self());
}

void ShowroomStandIn::Confirm() {
  frontend::play(ButtonSound);
  prefs().set_int(keys::Index, vehicle);
  frontend::set_active(loading, true);
  engine().load_scene("LevelSelection");
}
