/*
 * Ties the one process-wide tween list to engines: their frames advance it, resets empty it.
 */
#include "platform/tween/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

void register_tween_types() { kb::Engine::on_reset(kb::tween::clear); }

void register_tween_install(kb::Engine& engine) { kb::tween::install(engine); }
