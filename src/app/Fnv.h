#pragma once
// The engine's FNV-1a hash, as the recordings name it.
#include "platform/engine/Fnv.h"

namespace kb::app {
using kb::Fnv64;
using kb::hex64;
}  // namespace kb::app
