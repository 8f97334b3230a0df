#pragma once
// Sounds made in code from a clip's short description: "click", "engine" (a seamless
// loop whose pitch the mixer raises with speed), "warning", "chime" and "music" (a loop
// of notes at a tempo). One pass of mono samples in -1..1.
#include <vector>

#include "platform/engine/Assets.h"

namespace kb::render {

std::vector<float> synthesize(const AudioClip& clip, int sample_rate);

}  // namespace kb::render
