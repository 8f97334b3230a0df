// The engine tests register the engine's own types and nothing above it.
#include "TestEngine.h"
#include "platform/engine/Register.h"

kbtest::Registration kbtest::program_types() { return {{kb::register_engine_types}, {}}; }
