#pragma once
// A named, tagged object in a scene tree with a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace kb {

class Scene;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  bool active_self() const { return active_self_; }
  bool active() const { return active_in_hierarchy_; }
  // Activation runs the enable or disable handlers of the subtree at once.
  void set_active(bool on);

  Scene* scene() const { return scene_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  GameObject* find_child(std::string_view name) const;
  // Path below this object, "A/B/C".
  GameObject* find(std::string_view path) const;
  // Keeps the world pose when keep_world is true.
  void set_parent(GameObject* parent, bool keep_world = true);
  bool destroyed() const { return destroyed_; }

  // Transform.
  Vec3 local_position() const { return position_; }
  Quat local_rotation() const { return rotation_; }
  Vec3 local_scale() const { return scale_; }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat q);
  void set_local_scale(Vec3 s);
  // Both at once: one change for whoever watches the pose.
  void set_local_pose(Vec3 p, Quat q);
  Vec3 world_position() const;
  Quat world_rotation() const;
  Vec3 world_scale() const;
  void set_world_position(Vec3 p);
  void set_world_rotation(Quat q);
  Vec3 forward() const { return world_rotation().rotate({0, 0, 1}); }
  Vec3 right() const { return world_rotation().rotate({1, 0, 0}); }
  Vec3 up() const { return world_rotation().rotate({0, 1, 0}); }
  // Bumped on every change of this object's or a parent's pose made through the setters.
  uint32_t pose_version() const { return pose_version_; }
  // Pose written by the physics step: no version bump, so physics does not see it
  // as a move made by code.
  void set_world_pose_from_physics(Vec3 p, Quat q);
  // Moves made by code are listed for the scene's systems (Scene::take_moved) only while
  // one of them watches the object: the wheels a vehicle turns every frame are not.
  void add_move_watcher() { ++move_watchers_; }
  void remove_move_watcher() {
    if (move_watchers_ > 0) --move_watchers_;
  }

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    return nullptr;
  }
  template <class T>
  T* get_component_in_children() const;
  Component* get_component(const struct TypeInfo& type) const;
  template <class T>
  T* add_component() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* attach(std::unique_ptr<Component> c);

 private:
  friend class Engine;
  friend class Scene;
  friend class SceneBuilder;
  friend class Component;
  void bump_pose();
  void refresh_active(bool parent_active);

  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroyed_ = false;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 position_{};
  Quat rotation_{};
  Vec3 scale_{1, 1, 1};
  uint32_t pose_version_ = 0;
  uint32_t moved_mark_ = 0;  // the scene's move epoch this object was last listed in
  uint32_t move_watchers_ = 0;
};

// Calls fn on the object and then on each descendant, depth first in child order.
template <class F>
void for_each_in_subtree(GameObject& o, F&& fn) {
  fn(o);
  for (GameObject* c : o.children()) for_each_in_subtree(*c, fn);
}

template <class T>
T* GameObject::get_component_in_children() const {
  if (auto* t = get_component<T>()) return t;
  for (auto* c : children_)
    if (auto* t = c->get_component_in_children<T>()) return t;
  return nullptr;
}

}  // namespace kb
