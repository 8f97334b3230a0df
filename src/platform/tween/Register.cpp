#include "platform/tween/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_tween_types() {}

void register_tween_install(kb::Engine& engine) {}
