/*
 * Builds small UI trees in a headless engine, feeds them pointer input and lets a test look at
 * what reached its probe components. Constructing UiTest registers the two component types and
 * empties the captured log; the helpers then create objects, queue input and run frames. A queued
 * pointer event is only stored with the engine's input, so a test calls frame() after queueing.
 * UiProbe and PointerLog keep what they receive in plain vectors, in order of arrival, and
 * binding() builds the value that names a target, a component and a method such as those UiProbe
 * describes.
 */
#pragma once
// A headless engine with a UI tree built in code, and helpers to place elements.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestEngine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ui.h"

namespace kb::ui_test {

// Records the calls a binding makes.
class UiProbe : public Component {
  KB_COMPONENT(UiProbe)
 public:
  // The argument's type is part of each entry, so TakeInt(3) leaves "int 3" and TakeString("3")
  // leaves "string 3". A float goes through std::to_string with six decimals: 0.5 is recorded as
  // "float 0.500000".
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void TakeInt(int v) { calls.push_back("int " + std::to_string(v)); }
  void TakeFloat(float v) { calls.push_back("float " + std::to_string(v)); }
  void TakeString(std::string v) { calls.push_back("string " + v); }
  void TakeBool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
  void describe(Describer& d) override {
    d.method("Ping", &UiProbe::Ping);
    d.method("TakeInt", &UiProbe::TakeInt);
    d.method("TakeFloat", &UiProbe::TakeFloat);
    d.method("TakeString", &UiProbe::TakeString);
    d.method("TakeBool", &UiProbe::TakeBool);
  }
};

// A component that wants the pointer stream of its rect, or listens to the 3D view.
class PointerLog : public Component {
  KB_COMPONENT(PointerLog)
 public:
  bool takes = true;
  std::vector<PointerEvent> events;
  bool wants_pointer() const override { return takes; }
  void on_pointer_event(const PointerEvent& e) override { events.push_back(e); }
};

inline void register_types_once() {
  // A function-local static is initialised once per process, so the types are added for the first
  // test only, though each test constructs its own fixture.
  static bool done = [] {
    TypeRegistry::add<UiProbe>();
    TypeRegistry::add<PointerLog>();
    return true;
  }();
  (void)done;
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    register_types_once();
    // The member t_ is built before this body runs, so what the engine logs while starting is
    // dropped here too, and errors() begins with the test's own messages.
    log::clear_captured();
  }

  Engine& eng() { return t_.engine(); }
  UiSystem& ui() { return eng().ui(); }

  GameObject* canvas(const std::string& name = "Canvas", int sort_order = 0) {
    GameObject* o = eng().create_object(name);
    o->add_component<Canvas>()->sort_order = sort_order;
    return o;
  }
  // An element with a rect: anchors, pivot, position, size.
  GameObject* element(const std::string& name, GameObject* parent, Vec2 amin, Vec2 amax, Vec2 pivot,
                      Vec2 pos, Vec2 size) {
    GameObject* o = eng().create_object(name, parent);
    auto* rt = o->add_component<RectTransform>();
    rt->anchor_min = amin;
    rt->anchor_max = amax;
    rt->pivot = pivot;
    rt->position = pos;
    rt->size = size;
    return o;
  }
  // An element whose top left corner is at (x, y) of its parent, w x h pixels.
  GameObject* box(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    // With both anchors and the pivot at zero, the position is the offset between the two top left
    // corners and the size is not stretched by the parent.
    return element(name, parent, {0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h});
  }
  GameObject* image_box(const std::string& name, GameObject* parent, float x, float y, float w,
                        float h) {
    GameObject* o = box(name, parent, x, y, w, h);
    o->add_component<Image>();
    return o;
  }
  Button* button(const std::string& name, GameObject* parent, float x, float y, float w = 100,
                 float h = 50) {
    GameObject* o = image_box(name, parent, x, y, w, h);
    return o->add_component<Button>();
  }

  void frame(float dt = 1.0f / 60) { eng().frame(dt); }
  void pointer(PointerEvent::Kind kind, int id, Vec2 p) {
    eng().input().queue_pointer(kind, id, p);
  }
  void down(int id, Vec2 p) { pointer(PointerEvent::Kind::Down, id, p); }
  void move(int id, Vec2 p) { pointer(PointerEvent::Kind::Move, id, p); }
  void up(int id, Vec2 p) { pointer(PointerEvent::Kind::Up, id, p); }

  // Sets a described field from its content form, as the loader does.
  std::string set_field(Component& c, const char* field, const Value& v) {
    const FieldInfo* f = c.type().field(field);
    if (!f) return std::string("no field ") + field;
    return f->set(c.type().field_ptr(c, *f), v, eng().live_context());
  }
  Value get_field(Component& c, const char* field) {
    // The name must be a described field: unlike set_field(), which answers with an error text,
    // the lookup result is used directly.
    const FieldInfo* f = c.type().field(field);
    return f->get(c.type().field_ptr(c, *f), eng().live_context());
  }

  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (auto& l : log::take_captured())
      if (l.level == log::Level::error) out.push_back(l.text);
    return out;
  }

  kbtest::TestEngine t_;
};

inline Value binding(const std::string& target, const std::string& component,
                     const std::string& method, Value arg = {}) {
  Value v = Value::object(
      {{"target", Value(target)}, {"component", Value(component)}, {"method", Value(method)}});
  // A null argument leaves the "arg" key out altogether, so a binding without an argument differs
  // from one that passes 0 or an empty string.
  if (!arg.is_null()) v.set("arg", arg);
  return v;
}

}  // namespace kb::ui_test
