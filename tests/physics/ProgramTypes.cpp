// The physics tests' engine: the engine's types and the physics library's.
#include "TestEngine.h"
#include "platform/engine/Register.h"
#include "platform/physics/Register.h"

kbtest::Registration kbtest::program_types() {
  return {{kb::register_engine_types, register_physics_types}, {register_physics_install}};
}
