// The vehicle tests' engine: the vehicle library and the physics and engine under it.
#include "TestEngine.h"
#include "platform/engine/Register.h"
#include "platform/physics/Register.h"
#include "platform/vehicle/Register.h"

kbtest::Registration kbtest::program_types() {
  return {{kb::register_engine_types, register_physics_types, register_vehicle_types},
          {register_physics_install, register_vehicle_install}};
}
