// Ops on the UI and raw input: hit, click, press, release, pointer, key, text, slider.
#include "app/DriverOps.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"

namespace kb::app {
namespace {

json hit(const json& args) {
  Vec2 p{float_arg(args, "x"), float_arg(args, "y")};
  return {{"path", path_answer(engine().ui().hit(p))}};
}

// click, press and release share one shape: the UI answers an error text or "".
template <std::string (UiSystem::*Action)(GameObject&)>
json ui_action(const json& args) {
  // The UiSystem method is a template argument, so each instance is a plain function with the
  // signature add_driver_op takes for the other ops.
  GameObject& o = object_arg(args);
  std::string err = (engine().ui().*Action)(o);
  if (!err.empty()) throw DriverError(err);
  return json::object();
}

json pointer(const json& args) {
  std::string kind_name = string_arg(args, "kind");
  // Left unset on purpose of the chain below: each branch assigns it or throws.
  PointerEvent::Kind kind;
  if (kind_name == "down")
    kind = PointerEvent::Kind::Down;
  else if (kind_name == "move")
    kind = PointerEvent::Kind::Move;
  else if (kind_name == "up")
    kind = PointerEvent::Kind::Up;
  else
    throw DriverError("\"kind\" must be down, move or up");
  Vec2 p{float_arg(args, "x"), float_arg(args, "y")};
  int64_t id = int_arg(args, "id", 0);
  // Checked while still 64 bits wide, so the narrowing to int below can't change the value.
  if (id < 0 || id > 1000) throw DriverError("\"id\" must be 0 (the mouse) or a touch 1..1000");
  // The event is only queued, and the empty answer says nothing about what it hit or did.
  engine().input().queue_pointer(kind, static_cast<int>(id), p);
  return json::object();
}

json key(const json& args) {
  std::string name = string_arg(args, "key");
  Key k = key_from_name(name);
  // Key::Count serves as "no such key" in the result of key_from_name.
  if (k == Key::Count) throw DriverError("unknown key \"" + name + "\"");
  // "down" defaults to true, so letting a key go takes a second op with "down": false.
  engine().input().queue_key(k, bool_arg(args, "down", true));
  return json::object();
}

// W must be a component type with a kTypeName, which the error uses. The reference belongs to the
// object, and callers read from it at once without keeping it.
template <class W>
W& widget_arg(const json& args) {
  GameObject& o = object_arg(args);
  W* w = o.get_component<W>();
  if (!w)
    throw DriverError(std::string("no ") + W::kTypeName + " on \"" + engine().path_of(&o) + "\"");
  return *w;
}

json text(const json& args) { return {{"text", widget_arg<Text>(args).text}}; }
// Goes through get_value, and clean prepares the float for the answer.
json slider(const json& args) { return {{"value", clean(widget_arg<Slider>(args).get_value())}}; }

}  // namespace

void add_ui_ops() {
  add_driver_op("hit", hit);
  add_driver_op("click", ui_action<&UiSystem::click>);
  add_driver_op("press", ui_action<&UiSystem::press>);
  add_driver_op("release", ui_action<&UiSystem::release>);
  add_driver_op("pointer", pointer);
  add_driver_op("key", key);
  add_driver_op("text", text);
  add_driver_op("slider", slider);
}

}  // namespace kb::app
