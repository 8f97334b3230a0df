/*
 * Gathers the folders' registration functions behind two calls, one for component types, done once
 * in the process, and one that sets up systems on the engine it is given.
 */
#include "app/RegisterAll.h"

#include "ads/Register.h"
#include "frontend/Register.h"
#include "gameplay/Register.h"
#include "platform/engine/Register.h"
#include "platform/physics/Register.h"
#include "platform/render/Register.h"
#include "platform/tween/Register.h"
#include "platform/vehicle/Register.h"
#include "showroom/Register.h"

void register_all_types() {
  static bool done = false;
  if (done) return;
  done = true;
  kb::register_engine_types();
  register_physics_types();
  register_vehicle_types();
  register_tween_types();
  register_render_types();
  register_ads_types();
  register_gameplay_types();
  register_showroom_types();
  register_frontend_types();
}

// Has no guard of its own, unlike the types, so it belongs to the making of an engine and runs
// once for each.
void install_all(kb::Engine& engine) {
  register_physics_install(engine);
  register_vehicle_install(engine);
  register_tween_install(engine);
  register_render_install(engine);
  register_ads_install(engine);
  register_gameplay_install(engine);
  register_showroom_install(engine);
  register_frontend_install(engine);
}
