#include "platform/vehicle/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/Dashboard.h"
#include "platform/vehicle/MobileControls.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"
#include "platform/vehicle/VehicleSettings.h"

void register_vehicle_types() {
  // The pilot sets its inputs before the vehicle uses them in the same step; the touch
  // controls read their widgets after the widgets' own update.
  kb::TypeRegistry::add<kb::Autopilot>(-10);
  kb::TypeRegistry::add<kb::VehicleController>(0);
  kb::TypeRegistry::add<kb::MobileControls>(100);
  kb::TypeRegistry::add<kb::ChaseCamera>(0);
  kb::TypeRegistry::add<kb::RacingLine>(0);
  kb::TypeRegistry::add<kb::Dashboard>(0);
  // A scene without a camera is seen from its chase camera's object.
  kb::TypeRegistry::list_enabled<kb::ChaseCamera>();
  // The control style and the vehicle list are state of the run, cleared between tests.
  kb::Engine::on_reset([] {
    kb::VehicleSettings::reset();
    kb::VehicleSceneManager::get().reset();
  });
}

void register_vehicle_install(kb::Engine& engine) {}
