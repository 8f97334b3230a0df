#pragma once
// The authored defaults of the components the course tool emulates (the autopilot and the
// vehicle controller), as the components themselves describe them, and the powertrain's
// constants, so the tool's emulator cannot drift from the engine. `kerbside --engine-defaults`
// prints them; the course tool keeps them in tools/course/engine_defaults.json.
#include <nlohmann/json.hpp>

namespace kb::app {

// {type: {field: default}} for every field whose value is plain data (numbers, flags,
// text, vectors and lists of them); references and assets have no default to copy.
// A float field's number is written as the float reads, 0.015 rather than 0.014999999664723873.
// Then "Powertrain": the constants of the powertrain's step (pedal threshold, standstill
// speed, gravity, light-foot share, least wheel radius).
nlohmann::ordered_json engine_defaults();

}  // namespace kb::app
