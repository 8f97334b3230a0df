/*
 * Keeps one process-wide write counter, a plain integer that starts at 1.
 */
#include "platform/physics/Tracked.h"

namespace kb {

namespace {
uint64_t g_epoch = 1;
}

uint64_t physics_edit_epoch() { return g_epoch; }
void bump_physics_edit_epoch() { ++g_epoch; }

}  // namespace kb
