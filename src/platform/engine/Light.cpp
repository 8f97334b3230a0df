#include "platform/engine/Light.h"

#include "platform/engine/GameObject.h"

namespace kb {

void Light::describe(Describer& d) {
  d.field("color", color);
  d.field("intensity", intensity);
  d.field("ambient", ambient);
  d.field("shadow_strength", shadow_strength);
  d.field("shadow_height", shadow_height);
}

Vec3 Light::direction() const { return game_object().forward().normalized(); }

}  // namespace kb
