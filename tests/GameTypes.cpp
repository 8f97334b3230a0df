// The engine of the tests that play the game's own content: every type of every library.
#include "TestEngine.h"
#include "app/RegisterAll.h"

kbtest::Registration kbtest::program_types() { return {{register_all_types}, {install_all}}; }
