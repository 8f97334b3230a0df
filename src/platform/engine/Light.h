#pragma once
// The scene's directional light: it shines along its object's +z. The first enabled
// light on an active object lights the world; with none, a default sun is used.
#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Math.h"

namespace kb {

class Light : public Component {
  KB_COMPONENT(Light)
 public:
  Color color{1, 0.97f, 0.9f, 1};
  float intensity = 1;
  Color ambient{0.42f, 0.45f, 0.5f, 1};
  // Darkness of the ground shadows, 0 none .. 1 black; the height of the ground they
  // fall on.
  float shadow_strength = 0.45f;
  float shadow_height = 0;

  void describe(Describer& d) override;
  // Direction the light travels, unit length.
  Vec3 direction() const;
};

}  // namespace kb
