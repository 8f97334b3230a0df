/*
 * Keeps a tree of objects consistent as it is rearranged, switched on and off, and moved. Only
 * local poses are stored; world poses are computed on each call by walking up the parents, so a
 * parent's move needs no update in its children. Changes travel downwards instead: refresh_active
 * recomputes the cached active flag of a subtree, and bump_pose raises its version counters. The
 * engine is told of activations and new components only while the scene is live and an engine
 * exists.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace kb {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the object.
  components_.clear();
}

GameObject* GameObject::find_child(std::string_view name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

// Walks one path part at a time. Empty parts and "." stay in place and ".." climbs, so "A/../B"
// finds the child B of this object and an empty path gives the object itself. Climbing past a root
// or missing a child gives null.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (part == "..")
      at = at->parent_;
    else if (!part.empty() && part != ".")
      at = at->find_child(part);
    // The last part has no slash. Going on would remove npos + 1, which is 0 characters, and loop
    // on the same part forever.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_ || parent == this) return;
  // Read before the links change, because both values are computed through the current parent.
  Vec3 wp = world_position();
  Quat wr = world_rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else if (scene_) {
    scene_->remove_root(this);
  }
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else if (scene_)
    scene_->add_root(this);
  // Only position and rotation are kept. The local scale stays as it was, so the world scale
  // follows the new parent.
  if (keep_world) {
    set_world_position(wp);
    set_world_rotation(wr);
  } else {
    bump_pose();
  }
  refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::refresh_active(bool parent_active) {
  bool now = parent_active && active_self_ && !destroyed_;
  // An unchanged flag ends the walk here, since the children's flags depend on this one and their
  // own setting.
  if (now == active_in_hierarchy_) return;
  // Stored before the engine is called, so handlers that ask active() already see the new state.
  active_in_hierarchy_ = now;
  if (scene_ && scene_->live() && Engine::exists()) {
    if (now)
      Engine::current().object_became_active(this);
    else
      Engine::current().object_became_inactive(this);
  }
  // Handlers may change the tree; walk a copy and stop at objects that left it.
  std::vector<GameObject*> kids = children_;
  for (auto* c : kids)
    if (c->parent_ == this) c->refresh_active(active_in_hierarchy_);
}

void GameObject::bump_pose() {
  ++pose_version_;
  // The mark lets an object enter the moved list once per epoch, however many setters run. The
  // version still rises on each call.
  if (move_watchers_ && scene_ && moved_mark_ != scene_->moved_epoch_) {
    moved_mark_ = scene_->moved_epoch_;
    scene_->moved_.emplace_back(this);
  }
  for (auto* c : children_) c->bump_pose();
}

void GameObject::set_local_position(Vec3 p) {
  position_ = p;
  bump_pose();
}
void GameObject::set_local_rotation(Quat q) {
  rotation_ = q.normalized();
  bump_pose();
}
void GameObject::set_local_pose(Vec3 p, Quat q) {
  // The stored rotation is normalized, so the new one must be too before the two can be compared.
  q = q.normalized();
  // Placed each frame where it already stands (a wheel at rest): nothing moved, and its
  // watchers and children need not hear of it.
  if (p == position_ && q == rotation_) return;
  position_ = p;
  rotation_ = q;
  bump_pose();
}
void GameObject::set_local_scale(Vec3 s) {
  scale_ = s;
  bump_pose();
}

Vec3 GameObject::world_position() const {
  if (!parent_) return position_;
  // Scale first, then rotate, then translate. Under an unrotated parent at x = 10 with scale 2, a
  // local x of 1 lands at 12.
  return parent_->world_position() +
         parent_->world_rotation().rotate(position_.mul(parent_->world_scale()));
}

Quat GameObject::world_rotation() const {
  return parent_ ? parent_->world_rotation() * rotation_ : rotation_;
}

Vec3 GameObject::world_scale() const {
  return parent_ ? parent_->world_scale().mul(scale_) : scale_;
}

void GameObject::set_world_position(Vec3 p) {
  if (!parent_) {
    set_local_position(p);
    return;
  }
  // Undoes world_position in reverse order: world x 12 under a parent at 10 with scale 2 gives (12
  // - 10) / 2 = 1. An axis with zero scale is left undivided.
  Vec3 local = parent_->world_rotation().conjugate().rotate(p - parent_->world_position());
  Vec3 s = parent_->world_scale();
  auto safe = [](float a, float b) { return b != 0 ? a / b : a; };
  set_local_position({safe(local.x, s.x), safe(local.y, s.y), safe(local.z, s.z)});
}

void GameObject::set_world_rotation(Quat q) {
  set_local_rotation(parent_ ? parent_->world_rotation().conjugate() * q : q);
}

void GameObject::set_world_pose_from_physics(Vec3 p, Quat q) {
  if (!parent_) {
    position_ = p;
    rotation_ = q.normalized();
  } else {
    Quat pr = parent_->world_rotation();
    position_ = pr.conjugate().rotate(p - parent_->world_position());
    rotation_ = (pr.conjugate() * q).normalized();
  }
  // Children follow without looking moved by code to the physics of their own bodies.
}

Component* GameObject::get_component(const TypeInfo& type) const {
  // Matches the exact type by the address of its TypeInfo, so a derived component is not found
  // here, unlike in the template version, which uses dynamic_cast.
  for (auto& c : components_)
    if (!c->dead_ && &c->type() == &type) return c.get();
  return nullptr;
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  // Objects still being built (scene loads, copies) join the engine when they go live.
  if (scene_ && scene_->live() && Engine::exists()) {
    Engine::current().register_component(raw);
    if (active_in_hierarchy_) Engine::current().object_became_active(this);
  }
  return raw;
}

}  // namespace kb
