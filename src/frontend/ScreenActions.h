#pragma once
// Small actions on a screen's authored references, which may be left unwired: nothing
// happens for an empty one.
#include "ads/TulvaneSDK.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ui.h"

namespace frontend {

inline void set_active(const kb::Ref<kb::GameObject>& o, bool on) {
  if (o) o->set_active(on);
}

inline void play(const kb::Ref<kb::AudioSource>& s) {
  if (s) s->play();
}

inline void set_volume(const kb::Ref<kb::AudioSource>& s, float volume) {
  if (s) s->volume = volume;
}

inline void show_number(const kb::Ref<kb::Text>& t, long long n) {
  if (t) t->text = std::to_string(n);
}

// The run's ad service, or null before it has started.
inline TulvaneSDK* sdk() { return TulvaneSDK::instance.get(); }

}  // namespace frontend
