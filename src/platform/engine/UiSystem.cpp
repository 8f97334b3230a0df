#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"
#include "platform/engine/UiLayout.h"

namespace kb {

using ui_layout::exact;

namespace {

struct RootCanvas {
  int sort_order;
  GameObject* object;
};

// Canvases not inside another canvas, in file order; the 3D part of the tree is
// only walked to find them.
void collect_canvases(GameObject* o, std::vector<RootCanvas>& out) {
  if (!o->active()) return;
  if (auto* c = exact<Canvas>(*o)) {
    if (c->enabled()) out.push_back({c->sort_order, o});
    return;
  }
  for (GameObject* child : o->children()) collect_canvases(child, out);
}

struct HitTypes {
  const TypeInfo* rect = &RectTransform::static_type();
  const TypeInfo* image = &Image::static_type();
  const TypeInfo* text = &Text::static_type();
};

// Drawn depth first in file order, so the topmost element is found by walking the
// children last to first, each before its parent.
GameObject* hit_in(GameObject* o, const Rect& outer, bool root, Vec2 p, const HitTypes& t) {
  const RectTransform* rt = nullptr;
  bool target = false;
  for (auto& c : o->components()) {
    if (!c->alive()) continue;
    const TypeInfo* type = &c->type();
    if (type == t.rect)
      rt = static_cast<const RectTransform*>(c.get());
    else if (type == t.image)
      target |= c->enabled() && static_cast<const Image*>(c.get())->raycast_target;
    else if (type == t.text)
      target |= c->enabled() && static_cast<const Text*>(c.get())->raycast_target;
  }
  Rect r = root ? ui_layout::kScreen : (rt ? ui_layout::place(*rt, outer) : outer);
  auto& kids = o->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->active())
      if (GameObject* h = hit_in(*it, r, false, p, t)) return h;
  return target && r.contains(p) ? o : nullptr;
}

// The component that takes a press on o: its own or its nearest ancestor's.
Component* taker(GameObject* o) {
  for (; o; o = o->parent())
    for (auto& c : o->components())
      if (c->alive() && c->enabled() && c->wants_pointer()) return c.get();
  return nullptr;
}

bool interactable(const Component* c) {
  if (auto* b = dynamic_cast<const Button*>(c)) return b->interactable;
  if (auto* s = dynamic_cast<const Slider*>(c)) return s->interactable;
  if (auto* h = dynamic_cast<const HoldButton*>(c)) return h->interactable;
  if (auto* w = dynamic_cast<const SteeringWheel*>(c)) return w->interactable;
  return true;
}

}  // namespace

GameObject* UiSystem::hit(Vec2 p) const {
  Engine& e = engine();
  std::vector<RootCanvas> canvases;
  if (Scene* s = e.active_scene())
    for (GameObject* o : s->roots()) collect_canvases(o, canvases);
  for (GameObject* o : e.kept_scene().roots()) collect_canvases(o, canvases);
  if (canvases.empty()) return nullptr;
  // Higher sort orders draw later; equal ones in file order.
  std::stable_sort(canvases.begin(), canvases.end(), [](const RootCanvas& a, const RootCanvas& b) {
    return a.sort_order < b.sort_order;
  });
  static const HitTypes types;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (GameObject* h = hit_in(it->object, ui_layout::kScreen, true, p, types)) return h;
  return nullptr;
}

Rect UiSystem::rect_of(const GameObject& o) const { return ui_layout::rect_of(o); }

UiSystem::Capture* UiSystem::capture_of(int pointer) {
  for (auto& c : captures_)
    if (c.pointer == pointer) return &c;
  return nullptr;
}

void UiSystem::to_view(const PointerEvent& e) {
  // A listener may add or remove listeners while it handles the event.
  std::vector<Ref<Component>> listeners = view_listeners_;
  for (auto& l : listeners)
    if (Component* c = l.get(); c && c->is_active_and_enabled()) c->on_pointer_event(e);
}

void UiSystem::deliver(Capture& cap, const PointerEvent& e) {
  switch (cap.owner) {
    case Owner::View:
      to_view(e);
      break;
    case Owner::Ui:
      break;  // an element without a handler swallows its pointer
    case Owner::Component:
      if (Component* c = cap.target.get(); c && c->is_active_and_enabled()) c->on_pointer_event(e);
      break;
  }
}

void UiSystem::handle(const PointerEvent& e) {
  using Kind = PointerEvent::Kind;
  Capture* cap = capture_of(e.id);
  if (e.kind == Kind::Down) {
    if (cap) {
      // A press without a release of the last one: end the old press first.
      PointerEvent up = e;
      up.kind = Kind::Up;
      up.delta = {};
      Capture old = *cap;
      captures_.erase(captures_.begin() + (cap - captures_.data()));
      deliver(old, up);
    }
    Capture fresh{e.id, {}, Owner::View, e.position};
    if (GameObject* h = hit(e.position)) {
      Component* c = taker(h);
      fresh.owner = c ? Owner::Component : Owner::Ui;
      fresh.target = Ref<Component>(c);
    }
    captures_.push_back(fresh);
    deliver(fresh, e);
    return;
  }
  // Moves of a pointer that is not pressed (a hovering mouse) go nowhere.
  if (!cap) return;
  cap->last = e.position;
  Capture held = *cap;
  if (e.kind == Kind::Up)
    captures_.erase(captures_.begin() + (cap - captures_.data()));
  else if (held.owner == Owner::Component) {
    Component* c = held.target.get();
    if (!c || !c->is_active_and_enabled()) {
      // Its holder was hidden or destroyed: the rest of this press goes nowhere.
      cap->owner = Owner::Ui;
      return;
    }
  }
  deliver(held, e);
}

std::string UiSystem::check_pressable(GameObject& element) const {
  Engine& en = engine();
  std::string path = en.path_of(&element);
  if (!element.active()) return path + " is not active";
  if (Component* c = taker(&element); c && !interactable(c)) return path + " is not interactable";
  Vec2 at = rect_of(element).center();
  GameObject* h = hit(at);
  if (!h) return path + " takes no pointer at its centre";
  if (!ui_layout::within(h, element)) return path + " is covered by " + en.path_of(h);
  return {};
}

void UiSystem::send(PointerEvent::Kind kind, int pointer, Vec2 at) {
  PointerEvent e;
  e.kind = kind;
  e.id = pointer;
  e.position = at;
  if (Capture* c = capture_of(pointer)) e.delta = at - c->last;
  handle(e);
}

std::string UiSystem::click(GameObject& element) {
  if (auto err = check_pressable(element); !err.empty()) return err;
  Vec2 at = rect_of(element).center();
  int id = next_code_pointer_++;
  if (next_code_pointer_ < kCodePointerBase) next_code_pointer_ = kCodePointerBase;
  send(PointerEvent::Kind::Down, id, at);
  send(PointerEvent::Kind::Up, id, at);
  return {};
}

std::string UiSystem::press(GameObject& element) {
  for (auto& p : code_presses_)
    if (p.element.get() == &element) return engine().path_of(&element) + " is already pressed";
  if (auto err = check_pressable(element); !err.empty()) return err;
  int id = next_code_pointer_++;
  if (next_code_pointer_ < kCodePointerBase) next_code_pointer_ = kCodePointerBase;
  code_presses_.push_back({Ref<GameObject>(element), id});
  send(PointerEvent::Kind::Down, id, rect_of(element).center());
  return {};
}

std::string UiSystem::release(GameObject& element) {
  auto it = std::find_if(code_presses_.begin(), code_presses_.end(),
                         [&](const CodePress& p) { return p.element.get() == &element; });
  if (it == code_presses_.end()) return engine().path_of(&element) + " is not pressed";
  int id = it->pointer;
  code_presses_.erase(it);
  // Let go where the element is now (it may have moved while held).
  send(PointerEvent::Kind::Up, id, rect_of(element).center());
  return {};
}

void UiSystem::add_view_listener(Component* c) {
  if (!c) return;
  Ref<Component> r(c);
  if (std::find(view_listeners_.begin(), view_listeners_.end(), r) == view_listeners_.end())
    view_listeners_.push_back(r);
}

void UiSystem::remove_view_listener(Component* c) {
  if (!c) return;
  Ref<Component> r(c);
  view_listeners_.erase(std::remove(view_listeners_.begin(), view_listeners_.end(), r),
                        view_listeners_.end());
}

void UiSystem::reset() {
  captures_.clear();
  view_listeners_.clear();
  code_presses_.clear();
  next_code_pointer_ = kCodePointerBase;
}

}  // namespace kb
