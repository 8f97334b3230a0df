/*
 * Hands the showroom's component types to the type registry and adds a reset hook for their static
 * state, so an engine reset leaves no old instance, selection or drag behind.
 */
#include "showroom/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"
#include "showroom/GunSpecificationSlider.h"
#include "showroom/HideUnderPanel.h"
#include "showroom/KeyButtons.h"
#include "showroom/MenuCars.h"
#include "showroom/Rotation.h"
#include "showroom/VehicleNameLabel.h"

void register_showroom_types() {
  kb::TypeRegistry::add<MenuCars>();
  kb::TypeRegistry::add<Rotation>();
  kb::TypeRegistry::add<GunSpecificationSlider>();
  kb::TypeRegistry::add<KeyButtons>();
  kb::TypeRegistry::add<HideUnderPanel>();
  kb::TypeRegistry::add<VehicleNameLabel>();
  // Statics of the showroom that outlive a scene, cleared between tests.
  kb::Engine::on_reset([] {
    MenuCars::instance = {};
    MenuCars::selectedIndex = 0;
    GunSpecificationSlider::instance = {};
    Rotation::isDrag = false;
  });
}

// Installs nothing: the showroom adds only types and the reset hook above.
void register_showroom_install(kb::Engine&) {}
