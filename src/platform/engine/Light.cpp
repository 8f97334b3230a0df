/*
 * Lists the light's settings for the describer and takes its direction from the object's current
 * world rotation.
 */
#include "platform/engine/Light.h"

#include "platform/engine/GameObject.h"

namespace kb {

void Light::describe(Describer& d) {
  KB_FIELD(d, color);
  KB_FIELD(d, intensity);
  KB_FIELD(d, ambient);
  KB_FIELD(d, shadow_strength);
  KB_FIELD(d, shadow_height);
}

Vec3 Light::direction() const { return game_object().forward().normalized(); }

}  // namespace kb
