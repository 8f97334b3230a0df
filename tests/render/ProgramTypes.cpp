// The render tests' engine: the engine's types and the renderer's.
#include "TestEngine.h"
#include "platform/engine/Register.h"
#include "platform/render/Register.h"

kbtest::Registration kbtest::program_types() {
  return {{kb::register_engine_types, register_render_types}, {register_render_install}};
}
