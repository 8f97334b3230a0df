#pragma once
// Small actions on authored references that may be left unwired: nothing happens for an
// empty one.
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ui.h"

namespace showroom {

inline void set_active(const kb::Ref<kb::GameObject>& o, bool on) {
  if (o) o->set_active(on);
}

inline void play(const kb::Ref<kb::AudioSource>& s) {
  if (s) s->play();
}

inline void set_text(const kb::Ref<kb::Text>& t, std::string text) {
  if (t) t->text = std::move(text);
}

}  // namespace showroom
