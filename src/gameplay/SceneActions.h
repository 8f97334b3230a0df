#pragma once
// Small actions on authored references that may be left unwired: nothing happens for an
// empty one, as for a scene object the level does not have.
#include "ads/TulvaneSDK.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace gameplay {

inline void set_active(const kb::Ref<kb::GameObject>& o, bool on) {
  if (o) o->set_active(on);
}

inline void play(const kb::Ref<kb::AudioSource>& s) {
  if (s) s->play();
}

// The run's ad service, or null before it has started.
inline TulvaneSDK* sdk() { return TulvaneSDK::instance.get(); }

}  // namespace gameplay
