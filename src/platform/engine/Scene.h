#pragma once
// A loaded scene: its objects (owned), their roots in file order, its shared assets and
// the systems that live as long as it does (the physics world).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"

namespace kb {

// Per-scene system. Created for every scene (and the kept-objects scene) by the
// factories registered with the engine.
class SceneExtension {
 public:
  virtual ~SceneExtension() = default;
  // One fixed step of dt seconds (after every component's fixed_update).
  virtual void fixed_step(float dt) {}
  // The scene's objects are about to be destroyed.
  virtual void before_unload() {}
};

struct AssetTable {
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> items[kAssetKinds];
  std::shared_ptr<Asset> find(AssetKind kind, std::string_view name) const {
    auto& m = items[static_cast<int>(kind)];
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
  }
};

class Scene {
 public:
  Scene(std::string name, int build_index, bool persistent);
  ~Scene();

  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  bool persistent() const { return persistent_; }
  bool live() const { return live_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  GameObject* find(std::string_view path) const;
  AssetTable& assets() { return assets_; }
  const AssetTable& assets() const { return assets_; }

  // Objects whose pose was changed by code (not by physics) since the last take, each
  // once; the scene's physics takes them every step instead of looking at every body.
  // `into`'s storage is reused for the next list.
  void take_moved(std::vector<Ref<GameObject>>& into) {
    ++moved_epoch_;
    into.clear();
    into.swap(moved_);
  }

  template <class E>
  E* extension() const {
    auto it = extensions_.find(std::type_index(typeid(E)));
    return it == extensions_.end() ? nullptr : static_cast<E*>(it->second.get());
  }
  void add_extension(std::type_index type, std::unique_ptr<SceneExtension> ext);
  void for_each_extension(const std::function<void(SceneExtension&)>& fn);

 private:
  friend class Engine;
  friend class GameObject;
  friend class SceneBuilder;
  void adopt(std::unique_ptr<GameObject> object);  // owned, not yet a root
  std::unique_ptr<GameObject> release(GameObject* object);
  void add_root(GameObject* object);
  void remove_root(GameObject* object);

  std::string name_;
  int build_index_;
  bool persistent_;
  bool live_ = false;  // objects of a scene being built run no handlers
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Ref<GameObject>> moved_;
  uint32_t moved_epoch_ = 1;
  AssetTable assets_;
  std::map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
  std::vector<std::type_index> extension_order_;
};

}  // namespace kb
