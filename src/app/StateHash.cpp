/*
 * Turns the engine's present state into hashes that two runs can compare. A walk over the active
 * scene, then the kept one, yields a path and a hash for each object not destroyed; the
 * preferences get their own hash, and the total folds both in with the frame, times and scene
 * name. The digests depend on the order in which values are fed, so moving or adding a field
 * changes them. The total has to be computed last, from a filled snapshot.
 */
#include "app/StateHash.h"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "app/Fnv.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/physics/Rigidbody.h"

namespace kb::app {
namespace {

void hash_vec(Fnv64& h, Vec3 v) {
  h.value(v.x);
  h.value(v.y);
  h.value(v.z);
}

uint64_t object_hash(const GameObject& o, const TypeInfo& rigidbody_type) {
  Fnv64 h;
  h.value(o.active_self());
  Vec3 p = o.local_position(), s = o.local_scale();
  Quat q = o.local_rotation();
  for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) h.value(f);
  for (auto& c : o.components()) {
    // Types are compared by address, so a component counts only if its exact type is Rigidbody,
    // which is what makes the static_cast below valid.
    if (!c->alive() || &c->type() != &rigidbody_type) continue;
    auto* rb = static_cast<const Rigidbody*>(c.get());
    h.value(rb->is_kinematic.get());
    // With no body state, only the kinematic flag above goes in.
    if (std::optional<BodyState> body = rb->body_state()) {
      hash_vec(h, body->position);
      const Quat& r = body->rotation;
      for (float f : {r.x, r.y, r.z, r.w}) h.value(f);
      hash_vec(h, body->velocity);
      hash_vec(h, body->angular_velocity);
      h.value(static_cast<int>(body->activation));
    }
  }
  return h.digest();
}

class Walker {
 public:
  explicit Walker(std::vector<ObjectState>& out)
      : out_(out), rigidbody_(Rigidbody::static_type()) {}

  void walk(const std::vector<GameObject*>& siblings, std::string& path) {
    // Most siblings have names of their own; count repeats only where there are many.
    std::unordered_map<std::string_view, int> seen;
    // Up to 16 siblings are compared pairwise; from 17 on a map counts the names, which avoids
    // quadratic work. Both give the same number: the first live "Cone" has repeat 0 and stays
    // plain, the third has 2.
    bool many = siblings.size() > 16;
    for (size_t i = 0; i < siblings.size(); ++i) {
      const GameObject* o = siblings[i];
      if (o->destroyed()) continue;
      int repeat = 0;
      if (many) {
        repeat = seen[o->name()]++;
      } else {
        for (size_t j = 0; j < i; ++j)
          repeat += !siblings[j]->destroyed() && siblings[j]->name() == o->name();
      }
      size_t mark = path.size();
      if (!path.empty()) path += '/';
      path += o->name();
      if (repeat > 0) path += "[" + std::to_string(repeat) + "]";
      out_.push_back({path, object_hash(*o, rigidbody_)});
      walk(o->children(), path);
      // One string serves the whole walk, so it is cut back to the parent's path before the next
      // sibling.
      path.resize(mark);
    }
  }

 private:
  std::vector<ObjectState>& out_;
  const TypeInfo& rigidbody_;
};

uint64_t store_hash(const PrefStore& store) {
  Fnv64 h;
  for (const PrefStore::Entry& e : store.dump()) {
    h.text(e.key);
    // The kind goes in before the value, so an Int 1 and a non-Int 1 are fed differently.
    h.value(static_cast<int>(e.kind));
    if (e.kind == PrefStore::Kind::Int)
      h.value(static_cast<int32_t>(e.value));
    else
      h.value(static_cast<float>(e.value));
  }
  return h.digest();
}

uint64_t total_hash(const StateSnapshot& s) {
  Fnv64 h;
  h.value(s.frame);
  h.value(s.time);
  h.value(s.unscaled_time);
  h.value(s.time_scale);
  h.text(s.scene);
  h.value(s.store);
  for (const ObjectState& o : s.objects) {
    h.text(o.path);
    h.value(o.hash);
  }
  return h.digest();
}

}  // namespace

StateSnapshot snapshot_state(Engine& e) {
  StateSnapshot s;
  s.frame = e.frame_count();
  s.time = e.time();
  s.unscaled_time = e.unscaled_time();
  s.time_scale = e.time_scale();
  if (Scene* scene = e.active_scene()) s.scene = scene->name();
  s.store = store_hash(e.prefs());
  Walker walker(s.objects);
  std::string path;
  if (Scene* scene = e.active_scene()) walker.walk(scene->roots(), path);
  // The first walk leaves path empty again. This prefix keeps a kept object apart from a scene
  // object of the same name.
  path = "(kept)";
  walker.walk(e.kept_scene().roots(), path);
  s.total = total_hash(s);
  return s;
}

}  // namespace kb::app
