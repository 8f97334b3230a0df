/*
 * Both functions have empty bodies, so calling them changes nothing.
 */
#include "platform/render/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_render_types() {}

void register_render_install(kb::Engine& engine) {}
