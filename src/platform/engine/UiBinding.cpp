/*
 * Turns click bindings into described values and back, and runs them. Reading checks the whole
 * value before the binding changes, and copying remaps the target handle. Running works on a copy
 * of the list, one binding at a time: the target is resolved first, then the component type, then
 * the component on that target, and the call goes through the engine by method name. A binding
 * that fails is logged with its source object and the ones after it still run.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ui.h"

namespace kb {

namespace field_detail {

Value Traits<ClickBinding>::get(const ClickBinding& b, FieldContext& ctx) {
  Value::Members m = {{"target", ref_get(b.target, ctx)},
                      {"component", Value(b.component)},
                      {"method", Value(b.method)},
                      {"arg", b.arg}};
  // Written only when filled, while arg is written even when null. Reading such a value back works
  // because a null arg beside args is accepted.
  if (!b.args.empty()) m.emplace_back("args", Value(b.args));
  return Value::object(std::move(m));
}

std::string Traits<ClickBinding>::set(ClickBinding& b, const Value& v, FieldContext& ctx) {
  if (!v.is_object()) return expect("a binding {target, component, method, arg}", v);
  for (auto& [key, _] : v.members())
    if (key != "target" && key != "component" && key != "method" && key != "arg" && key != "args")
      return "unknown binding key '" + key + "'";
  // Filled aside and moved into b at the end, so an error return leaves b as it was.
  ClickBinding out;
  // A missing target key is read the same way as an explicit null.
  static const Value kNull;
  const Value* target = v.get("target");
  if (auto e = ref_set_object(out.target, target ? *target : kNull, ctx); !e.empty())
    return "target: " + e;
  const Value* component = v.get("component");
  const Value* method = v.get("method");
  if (!component || !component->is_string() || component->as_string().empty())
    return "component: expected a type name";
  if (!method || !method->is_string() || method->as_string().empty())
    return "method: expected a method name";
  out.component = component->as_string();
  out.method = method->as_string();
  if (const Value* arg = v.get("arg")) out.arg = *arg;
  if (const Value* args = v.get("args")) {
    if (!args->is_array()) return "args: " + expect("an array", *args);
    if (!out.arg.is_null()) return "give arg or args, not both";
    out.args = args->as_array();
  }
  b = std::move(out);
  return {};
}

void Traits<ClickBinding>::copy(ClickBinding& dst, const ClickBinding& src,
                                const HandleRemap& remap) {
  dst.target = Ref<GameObject>(remap.map(src.target.handle()));
  dst.component = src.component;
  dst.method = src.method;
  dst.arg = src.arg;
  dst.args = src.args;
}

}  // namespace field_detail

namespace {

void fail(const GameObject& source, const ClickBinding& b, const std::string& why) {
  log::error("binding " + b.component + "." + b.method + " of " + engine().path_of(&source) + ": " +
             why);
}

void run_one(const ClickBinding& b, const GameObject& source) {
  GameObject* target = b.target.get();
  if (!target) return fail(source, b, "no target object");
  // SetActive is handled here, before the registry lookup, because it acts on the object itself
  // and not on a component.
  if (b.component == "GameObject") {
    if (b.method != "SetActive") return fail(source, b, "GameObject has no method to bind");
    if (!b.arg.is_bool()) return fail(source, b, "SetActive takes a bool");
    target->set_active(b.arg.as_bool());
    return;
  }
  const TypeInfo* type = TypeRegistry::find(b.component);
  if (!type) return fail(source, b, "unknown component type");
  Component* c = target->get_component(*type);
  if (!c) return fail(source, b, "no " + b.component + " on " + engine().path_of(target));
  // Reading allows arg or args, not both. If code sets both, arg goes last: args [1, 2] with arg 3
  // calls with 1, 2, 3.
  std::vector<Value> args = b.args;
  if (!b.arg.is_null()) args.push_back(b.arg);
  // call_method writes the error line itself.
  (void)engine().call_method(c, b.method, args);
}

}  // namespace

void run_bindings(const std::vector<ClickBinding>& bindings, const GameObject& source) {
  if (bindings.empty()) return;
  // A handler may rewire the list it came from; every binding of this click still runs.
  std::vector<ClickBinding> list = bindings;
  for (auto& b : list) run_one(b, source);
}

}  // namespace kb
