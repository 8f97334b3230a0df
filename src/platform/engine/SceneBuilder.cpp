#include "platform/engine/Engine.h"
#include "platform/engine/SceneData.h"

namespace kb {

// Resolves the references of one component's fields while a scene is built: from the
// enclosing prefab root (or the scene roots), relative to the holder with "./", "../", or from
// the scene roots with a leading "/" (so a scene can wire an included prefab to its neighbours).
class BuildContext : public FieldContext {
 public:
  // `own` (a prefab's assets) is looked in before the scene's.
  explicit BuildContext(Scene& scene, const AssetTable* own = nullptr) : scene_(scene), own_(own) {}
  GameObject* holder = nullptr;
  GameObject* frame = nullptr;

  GameObject* object(std::string_view path) override {
    if (path == "." || path.starts_with("./") || path == ".." || path.starts_with("../"))
      return holder->find(path);
    if (path.starts_with("/")) return path.size() > 1 ? scene_.find(path.substr(1)) : nullptr;
    if (frame) return path.empty() ? frame : frame->find(path);
    if (path.empty()) return nullptr;
    return scene_.find(path);
  }
  std::shared_ptr<Asset> asset(AssetKind kind, std::string_view name) override {
    if (own_)
      if (auto a = own_->find(kind, name)) return a;
    if (auto a = scene_.assets().find(kind, name)) return a;
    if (Engine::exists()) return Engine::current().kept_scene().assets().find(kind, name);
    return nullptr;
  }
  std::string path_of(const GameObject* o) override { return Engine::path_of(o); }

 private:
  Scene& scene_;
  const AssetTable* own_;
};

class SceneBuilder {
 public:
  struct Job {
    Component* component;
    GameObject* holder;
    GameObject* frame;
    const ComponentData* data;
  };

  // `frame_here`: paths in the subtree resolve from this object (a prefab's root).
  static GameObject* create(const ObjectData& od, GameObject* parent, GameObject* frame,
                            Scene& scene, std::vector<Job>& jobs, bool frame_here = false) {
    auto owned = std::make_unique<GameObject>(od.name);
    GameObject* o = owned.get();
    o->tag_ = od.tag;
    o->active_self_ = od.active;
    o->position_ = od.position;
    o->rotation_ = Quat::euler(od.rotation);
    o->scale_ = od.scale;
    scene.adopt(std::move(owned));
    if (parent) {
      o->parent_ = parent;
      parent->children_.push_back(o);
    } else {
      scene.add_root(o);
    }
    GameObject* f = od.frame_root || frame_here ? o : frame;
    for (auto& cd : od.components) {
      auto c = cd.type->create();
      c->enabled_ = cd.enabled;
      Component* raw = o->attach(std::move(c));
      if (!cd.fields.empty()) jobs.push_back({raw, o, f, &cd});
    }
    o->children_.reserve(od.children.size());
    for (auto& child : od.children) create(child, o, f, scene, jobs);
    return o;
  }

  // The authored field values, once every object exists; the first error, or empty.
  static std::string set_fields(const std::vector<Job>& jobs, BuildContext& ctx) {
    for (auto& job : jobs) {
      ctx.holder = job.holder;
      ctx.frame = job.frame;
      for (auto& f : job.data->fields) {
        void* p = reinterpret_cast<char*>(job.component) + f.field->offset;
        if (std::string e = f.field->set(p, f.value, ctx); !e.empty()) return *f.where + ": " + e;
      }
    }
    return {};
  }

  static std::string build(const SceneData& data, Scene& scene) {
    scene.assets() = data.assets;
    std::vector<Job> jobs;
    scene.objects_.reserve(data.object_count);
    for (auto& r : data.roots) create(r, nullptr, nullptr, scene, jobs);
    BuildContext ctx(scene);
    std::string err = set_fields(jobs, ctx);
    if (!err.empty()) {
      scene.roots_.clear();
      scene.objects_.clear();
    }
    return err;
  }

  static GameObject* build_prefab(const PrefabData& data, Scene& scene, GameObject* parent,
                                  std::string& error) {
    std::vector<Job> jobs;
    GameObject* root = create(*data.root, parent, nullptr, scene, jobs, true);
    root->name_ += "(Clone)";
    BuildContext ctx(scene, &data.assets);
    error = set_fields(jobs, ctx);
    if (error.empty()) return root;
    Engine::current().destroy(root);
    return nullptr;
  }
};

Status build_scene(const SceneData& data, Scene& scene) {
  return Status::from_error(SceneBuilder::build(data, scene));
}

GameObject* build_prefab(const PrefabData& data, Scene& scene, GameObject* parent,
                         std::string& error) {
  return SceneBuilder::build_prefab(data, scene, parent, error);
}

}  // namespace kb
