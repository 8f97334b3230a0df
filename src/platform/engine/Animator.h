#pragma once
// A small authored motion of its object: keyframes of local position and rotation over
// time, played while the component is enabled (the game enables it, as a lifter volume
// does when the vehicle enters it). Each enable plays the motion from its start.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Math.h"

namespace kb {

struct AnimatorKey {
  float time = 0;  // seconds from the start
  Vec3 position;   // local position (or offset, when relative)
  Vec3 rotation;   // local Euler degrees (or added rotation, when relative)
};

namespace field_detail {
// Keys read and write as {"time": s, "position": [x, y, z], "rotation": [x, y, z]}.
template <>
struct Traits<AnimatorKey> {
  static std::string label() { return "AnimatorKey"; }
  static Value get(const AnimatorKey& k, FieldContext&);
  static std::string set(AnimatorKey& k, const Value& v, FieldContext&);
  static void copy(AnimatorKey& dst, const AnimatorKey& src, const HandleRemap&) { dst = src; }
};
}  // namespace field_detail

class Animator : public Component {
  KB_COMPONENT(Animator)
 public:
  std::vector<AnimatorKey> keys;  // in time order
  bool loop = false;
  // Keys are offsets from the pose the object had when the motion first played.
  bool relative = true;
  float speed = 1;
  float time = 0;  // seconds into the motion (game time)

  void describe(Describer& d) override;
  void on_enable() override;
  void update() override;

  float length() const { return keys.empty() ? 0 : keys.back().time; }
  bool finished() const { return !loop && time >= length(); }
  // Sets the pose the keys give at time t.
  void apply(float t);

 private:
  bool have_base_ = false;
  bool done_ = false;  // a motion without loop reached its end
  Vec3 base_position_;
  Quat base_rotation_;
};

}  // namespace kb
