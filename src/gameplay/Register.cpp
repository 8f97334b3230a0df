#include "gameplay/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_gameplay_types() {}

void register_gameplay_install(kb::Engine& engine) {}
