#pragma once
// Rect layout shared by the UI files: placement of a RectTransform inside its
// parent's rect and the rect of any object under a canvas.
#include "platform/engine/GameObject.h"
#include "platform/engine/Ui.h"

namespace kb::ui_layout {

constexpr Rect kScreen{0, 0, kReferenceWidth, kReferenceHeight};

// The component of exactly type T on o (widgets are matched by their own type).
template <class T>
T* exact(const GameObject& o) {
  const TypeInfo* info = &T::static_type();
  for (auto& c : o.components())
    if (&c->type() == info && c->alive()) return static_cast<T*>(c.get());
  return nullptr;
}

Rect place(const RectTransform& rt, const Rect& parent);

// A root canvas (one with no canvas above it) fills the screen; an object without a
// RectTransform fills its parent.
Rect rect_of(const GameObject& o);

// True when o is a or one of its descendants.
inline bool within(const GameObject* o, const GameObject& a) {
  for (; o; o = o->parent())
    if (o == &a) return true;
  return false;
}

}  // namespace kb::ui_layout
