#include "frontend/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_frontend_types() {}

void register_frontend_install(kb::Engine& engine) {}
