#include "showroom/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_showroom_types() {}

void register_showroom_install(kb::Engine& engine) {}
