// The tween tests' engine: the engine's types and the tweens'.
#include "TestEngine.h"
#include "platform/engine/Register.h"
#include "platform/tween/Register.h"

kbtest::Registration kbtest::program_types() {
  return {{kb::register_engine_types, register_tween_types}, {register_tween_install}};
}
