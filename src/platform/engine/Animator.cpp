/*
 * Moves a game object along timed keys of position and rotation. Each update advances the time by
 * the frame's delta and speed, wraps or stops it at the motion's length, and applies the pose
 * blended from the two surrounding keys. Relative motion is added to a base pose remembered from
 * the object itself.
 */
#include "platform/engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace kb {

namespace field_detail {

Value Traits<AnimatorKey>::get(const AnimatorKey& k, FieldContext&) {
  return Value::object({{"time", to_value(k.time)},
                        {"position", to_value(k.position)},
                        {"rotation", to_value(k.rotation)}});
}

std::string Traits<AnimatorKey>::set(AnimatorKey& k, const Value& v, FieldContext&) {
  if (!v.is_object()) return expect("a key {time, position, rotation}", v);
  // Filled apart from k so that an error leaves k untouched. Names left out get a new key's
  // defaults, not k's former values.
  AnimatorKey out;
  for (auto& [name, value] : v.members()) {
    std::string e;
    if (name == "time")
      e = convert(value, out.time);
    else if (name == "position")
      e = convert(value, out.position);
    else if (name == "rotation")
      e = convert(value, out.rotation);
    else
      e = "unknown key field '" + name + "'";
    if (!e.empty()) return name + ": " + e;
  }
  k = out;
  return {};
}

}  // namespace field_detail

namespace {

Quat slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negation are the same rotation; flipping one makes the blend take the
  // shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) approaches zero and the division below loses precision, so
  // a straight blend, brought back to unit length, is used.
  if (d > 0.9995f) {
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
           a.w + (b.w - a.w) * t};
    return q.normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace

void Animator::describe(Describer& d) {
  KB_FIELD(d, keys);
  KB_FIELD(d, loop);
  KB_FIELD(d, relative);
  KB_FIELD(d, speed);
  KB_FIELD(d, time);
}

void Animator::on_enable() {
  // Taken only once: a later enable would otherwise use the moved pose as the base and add the
  // offsets again.
  if (!have_base_) {
    base_position_ = game_object().local_position();
    base_rotation_ = game_object().local_rotation();
    have_base_ = true;
  }
  time = 0;
  done_ = false;
}

void Animator::update() {
  if (keys.empty() || done_) return;  // a finished motion holds its last pose
  float len = length();
  time += engine().delta_time() * speed;
  // With length 2, a looping time of 2.5 wraps to 0.5. A loop of zero length has nothing to wrap,
  // so it goes to the branch below and finishes.
  if (loop && len > 0) {
    time = std::fmod(time, len);
  } else if (time >= len) {
    time = len;
    done_ = true;
  }
  apply(time);
}

void Animator::apply(float t) {
  if (keys.empty()) return;
  // Finds the first key later than t, which needs keys sorted by time. For keys at 0, 1 and 3 and
  // t = 1.5, a is the key at 1, b the key at 3 and f is 0.25.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const AnimatorKey& k) { return v < k.time; });
  const AnimatorKey* a;
  const AnimatorKey* b;
  float f = 0;
  // Before the first key or from the last one on, both ends are the same key, so the pose is held
  // and not extrapolated.
  if (it == keys.begin()) {
    a = b = &keys.front();
  } else if (it == keys.end()) {
    a = b = &keys.back();
  } else {
    a = &*(it - 1);
    b = &*it;
    float span = b->time - a->time;
    f = span > 0 ? (t - a->time) / span : 1;
  }
  Vec3 p = a->position + (b->position - a->position) * f;
  Quat q = slerp(Quat::euler(a->rotation), Quat::euler(b->rotation), f);
  GameObject& o = game_object();
  if (relative) {
    // Covers a pose applied before on_enable has stored a base.
    if (!have_base_) {
      base_position_ = o.local_position();
      base_rotation_ = o.local_rotation();
      have_base_ = true;
    }
    o.set_local_position(base_position_ + p);
    // The key's rotation is on the right, so it turns about the base pose's own axes.
    o.set_local_rotation((base_rotation_ * q).normalized());
  } else {
    o.set_local_position(p);
    o.set_local_rotation(q);
  }
}

}  // namespace kb
