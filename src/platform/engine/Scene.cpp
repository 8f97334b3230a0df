/*
 * Keeps a scene's objects in two lists, one that owns them and one that points at the roots.
 * Adopting an object only takes ownership, so a root must be added to the second list too. Path
 * lookups start there.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

namespace kb {

Scene::Scene(std::string name, int build_index, bool persistent)
    : name_(std::move(name)), build_index_(build_index), persistent_(persistent) {}

Scene::~Scene() {
  // Objects go before the extensions, so their destructors can still reach them; the default
  // member order would destroy the extensions first.
  roots_.clear();
  objects_.clear();
  extensions_.clear();
}

GameObject* Scene::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto* r : roots_) {
    if (r->destroyed() || r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    // Roots may share a name: with two roots A, "A/B" is found even if only the second has B.
    if (auto* found = r->find(path.substr(slash + 1)); found && found != r) return found;
  }
  return nullptr;
}

void Scene::add_extension(std::type_index type, std::unique_ptr<SceneExtension> ext) {
  for (auto& entry : extensions_)
    if (entry.first == type) {
      entry.second = std::move(ext);
      return;
    }
  extensions_.emplace_back(type, std::move(ext));
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::release(GameObject* object) {
  for (auto& o : objects_)
    if (o.get() == object) {
      auto out = std::move(o);
      return out;
    }
  return nullptr;
}

void Scene::add_root(GameObject* object) { roots_.push_back(object); }

void Scene::remove_root(GameObject* object) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
}

}  // namespace kb
