#include "platform/physics/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_physics_types() {}

void register_physics_install(kb::Engine& engine) {}
