// Ops on scenes: scene, load, locate.
#include <algorithm>
#include <memory>

#include "app/DriverOps.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"

namespace kb::app {
namespace {

json scene(const json&) {
  Engine& e = engine();
  Scene* active = e.active_scene();
  // The nulls are the answers for "no active scene", "nothing requested yet" and "no load under
  // way"; the last two are replaced below only when there is something to tell.
  json out = {{"name", active ? json(active->name()) : json(nullptr)},
              {"build_index", active ? json(active->build_index()) : json(nullptr)},
              {"last_requested", nullptr},
              {"loading", nullptr}};
  if (auto& last = e.last_requested())
    out["last_requested"] = {{"name", last->name}, {"failed", last->failed}};
  // A load the engine still holds but that is done doesn't count as loading.
  if (auto load = e.current_async_load(); load && !load->done())
    out["loading"] = {{"name", load->scene()},
                      {"progress", clean(load->progress())},
                      {"activation_allowed", load->allow_activation()}};
  return out;
}

// Resolves references of a load-time value in the scene being built; kept objects
// are found too.
class BuildingSceneContext : public FieldContext {
 public:
  explicit BuildingSceneContext(Scene& scene) : scene_(scene) {}
  // The scene being built comes first, so its object wins over a kept one at the same path. The
  // scene about to be replaced isn't searched, which keeps new references from pointing into it.
  GameObject* object(std::string_view path) override {
    if (GameObject* o = scene_.find(path)) return o;
    return engine().kept_scene().find(path);
  }
  // Same order as for objects: the new scene's assets, then the kept scene's.
  std::shared_ptr<Asset> asset(AssetKind kind, std::string_view name) override {
    if (auto a = scene_.assets().find(kind, name)) return a;
    return engine().kept_scene().assets().find(kind, name);
  }
  std::string path_of(const GameObject* object) override { return engine().path_of(object); }

 private:
  // Borrowed: the context must not outlive the scene. apply_sets keeps it on the stack for one
  // pass.
  Scene& scene_;
};

// One checked entry of load's "set" list. The path stays text because its object doesn't exist
// until the new scene is built; type and field can be looked up beforehand.
struct FieldSet {
  std::string path;
  const TypeInfo* type;
  const FieldInfo* field;
  Value value;
};

// Checks all that can be checked without the scene: shape, type, field name and the presence of a
// value. An absent list gives an empty result.
std::vector<FieldSet> read_set_list(const json& args) {
  std::vector<FieldSet> sets;
  const json* list = find_arg(args, "set");
  if (!list) return sets;
  if (!list->is_array())
    throw DriverError("\"set\" must be a list of {path, component, field, value}");
  for (size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    std::string where = "set entry " + std::to_string(i) + ": ";
    try {
      if (!entry.is_object()) throw DriverError("must be an object");
      if (!entry.contains("value")) throw DriverError("missing \"value\"");
      const TypeInfo& type = type_arg(entry);
      std::string field_name = string_arg(entry, "field");
      const FieldInfo* field = type.field(field_name);
      if (!field) throw DriverError(type.name + " has no field \"" + field_name + "\"");
      sets.push_back({string_arg(entry, "path"), &type, field, from_json(entry["value"])});
    } catch (const DriverError& e) {
      // Adds the position, counted from 0: a second entry without a value reads "set entry 1:
      // missing "value"".
      throw DriverError(where + e.what());
    }
  }
  return sets;
}

// Runs inside the engine's activation hook, so it returns an error text, which load wraps in a
// Status, instead of throwing. Entries apply in list order, so the later of two for one field
// wins, and the first failure stops the pass.
std::string apply_sets(Scene& scene, const std::vector<FieldSet>& sets) {
  BuildingSceneContext ctx(scene);
  for (size_t i = 0; i < sets.size(); ++i) {
    const FieldSet& s = sets[i];
    std::string where = "set entry " + std::to_string(i) + ": ";
    // Only the new scene is searched for the target. A kept object can be the value of a reference
    // field but not the object being set.
    GameObject* o = scene.find(s.path);
    if (!o) return where + "no object at \"" + s.path + "\" in scene " + scene.name();
    Component* c = o->get_component(*s.type);
    if (!c) return where + "no " + s.type->name + " on \"" + s.path + "\"";
    std::string err = s.field->set(s.type->field_ptr(*c, *s.field), s.value, ctx);
    if (!err.empty()) return where + s.type->name + "." + s.field->name + ": " + err;
  }
  return {};
}

// Loads at once, between frames: the next frame starts in the new scene, exactly as a
// load requested during the previous frame would. Loading now lets a bad set entry or
// an unknown scene be answered as an error while the current scene stays.
json load(const json& args) {
  Engine& e = engine();
  bool by_name = find_arg(args, "scene") != nullptr;
  bool by_index = find_arg(args, "build_index") != nullptr;
  // Equal flags mean both or neither was given, and both cases are refused.
  if (by_name == by_index) throw DriverError("give one of \"scene\" or \"build_index\"");
  std::string name;
  if (by_name) {
    std::string asked = string_arg(args, "scene");
    name = e.resolve_scene_name(asked);
    if (name.empty()) throw DriverError("unknown scene \"" + asked + "\"");
  } else {
    int64_t index = int_arg(args, "build_index", -1);
    // The negative test comes first so that the cast to size_t below is sound. With three scenes
    // in the list, 0 to 2 pass.
    if (index < 0 || index >= static_cast<int64_t>(e.build_list().size()))
      throw DriverError("no scene at build index " + std::to_string(index));
    name = e.build_list()[static_cast<size_t>(index)];
  }
  // Read before the hook is installed, so a malformed entry throws with no hook left behind and no
  // load begun. The hook captures the shared pointer by value and so holds the list itself.
  auto sets = std::make_shared<std::vector<FieldSet>>(read_set_list(args));
  if (!sets->empty())
    e.set_before_activation([sets](Scene& s) { return Status::from_error(apply_sets(s, *sets)); });
  Status loaded = e.load_scene_now(name);
  // Cleared before the status is looked at; if the throw came first, these sets would still be in
  // place for a later load.
  e.set_before_activation(nullptr);
  if (!loaded.ok()) throw DriverError(loaded.message());
  return {{"scene", name}};
}

json locate(const json& args) {
  const TypeInfo& type = type_arg(args);
  Engine& e = engine();
  json paths = json::array();
  std::vector<const GameObject*> seen;
  e.for_each_component([&](Component& c) {
    // Compares the addresses of the type descriptions, so only components of exactly this type
    // match, not those of a derived one.
    if (&c.type() != &type) return;
    const GameObject* o = &c.game_object();
    // An object with two such components is listed once. Duplicates are judged by object, not by
    // path, so two objects that share a path are both listed.
    if (o->destroyed() || std::find(seen.begin(), seen.end(), o) != seen.end()) return;
    seen.push_back(o);
    paths.push_back(e.path_of(o));
  });
  return {{"paths", paths}};
}

}  // namespace

void add_scene_ops() {
  add_driver_op("scene", scene);
  add_driver_op("load", load);
  add_driver_op("locate", locate);
}

}  // namespace kb::app
