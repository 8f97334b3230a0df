#include "platform/vehicle/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_vehicle_types() {}

void register_vehicle_install(kb::Engine& engine) {}
