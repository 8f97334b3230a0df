#pragma once
// Follows a vehicle from behind and above, looking at it. Without a target it follows
// the active player vehicle. It never enters anything solid: a ball of `clearance` is
// swept from the vehicle towards the camera's place; where something is in the way the
// camera first rises over it (looking down on the vehicle) and, where that is not
// enough, pulls in in front of it, at once, and eases back when the way is clear again. It moves in
// scaled time, so it holds still in a pause.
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
  float follow_speed = 5;    // 1/s: how fast the camera closes on its place
  float clearance = 0.45f;   // metres kept off anything solid (the near plane's corners)
  float ease_out = 2;        // 1/s: how fast it backs out again once the way is clear
  float body_height = 0.4f;  // metres over the vehicle's origin that must stay in sight

  void describe(Describer& d) override;
  void late_update() override;

  // The object followed now, or null.
  GameObject* followed() const;

 private:
  bool placed_ = false;
  Handle placed_for_{};
  Vec3 free_;         // where it would be with nothing in the way
  float reach_ = -1;  // metres from the vehicle it may be now; negative: unlimited
  float lift_ = 0;    // radians it has risen over its place to see past something
};

// Rotation that turns +z toward dir (no roll).
Quat look_rotation(Vec3 dir);

}  // namespace kb
