#pragma once
// Follows a vehicle from behind and above, looking at it. Without a target it follows
// the active player vehicle. It moves in scaled time, so it holds still in a pause.
#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"

namespace kb {

class ChaseCamera : public Component {
  KB_COMPONENT(ChaseCamera)
 public:
  Ref<GameObject> target;
  float distance = 6.5f;
  float height = 2.6f;
  float look_height = 1.0f;
  float follow_speed = 5;  // 1/s: how fast the camera closes on its place

  void describe(Describer& d) override;
  void late_update() override;

  // The object followed now, or null.
  GameObject* followed() const;

 private:
  bool placed_ = false;
  Handle placed_for_{};
};

// Rotation that turns +z toward dir (no roll).
Quat look_rotation(Vec3 dir);

}  // namespace kb
