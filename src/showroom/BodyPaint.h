#pragma once
// Paint on the vehicle on display: each renderer of the vehicle that draws with its body
// material gets a copy of its own, so the shared material (and every other user of it)
// keeps its authored colour.
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"

namespace showroom {

// Paints the body in `colour` (opaque).
void paint_body(kb::GameObject& vehicle, const kb::Material& body, kb::Color colour);
// Gives the body back the colour its file gives the body material.
void restore_body(kb::GameObject& vehicle, const kb::Material& body);

}  // namespace showroom
