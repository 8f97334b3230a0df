/*
 * Runs the frame loop and the life cycle of scenes, objects and components. Components are
 * registered in file order, then get awake and enable, and wait in to_start_ for the next start
 * step; those with frame hooks enter the sorted lists when a pass begins. Destroying runs the
 * handlers at once but only marks the memory, which free_destroyed releases at the end of the
 * frame or on unload, so raw pointers in lists stay readable during a pass. Scenes are built
 * completely before they replace the active one, whether the load was direct, pending or in the
 * background.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <unordered_map>

#include "platform/engine/Application.h"
#include "platform/engine/Assert.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/Ui.h"

namespace kb {
namespace {

// Set early in the constructor and cleared near the end of the destructor, so handlers run during
// teardown can still reach the engine through current().
Engine* g_current = nullptr;

// A function-local static is built on first use, so on_reset works even from static initializers
// of other source files. The hooks stay for the whole process and serve every later engine.
std::vector<std::function<void()>>& reset_hooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

}  // namespace

// ---- live path resolution for the driver and bindings ----
class LiveContext : public FieldContext {
 public:
  explicit LiveContext(Engine& e) : engine_(e) {}
  GameObject* object(std::string_view path) override { return engine_.find(path); }
  std::shared_ptr<Asset> asset(AssetKind kind, std::string_view name) override {
    // The active scene's assets win over those of the kept scene when both have the name.
    if (Scene* s = engine_.active_scene())
      if (auto a = s->assets().find(kind, name)) return a;
    return engine_.kept_scene().assets().find(kind, name);
  }
  std::string path_of(const GameObject* o) override { return engine_.path_of(o); }

 private:
  Engine& engine_;
};

Engine::Engine(Options options) : options_(std::move(options)) {
  KB_ASSERT(!g_current, "one engine at a time");
  g_current = this;
  contract::set_main_thread();
  // Hooks run before the stores, the UI and the scenes exist, and again in the destructor after
  // the prefs are gone, so they must not use the engine's services.
  for (auto& fn : reset_hooks()) fn();
  prefs_ = std::make_unique<PrefStore>(options_.prefs_path);
  std::string analytics = options_.analytics_path;
  // An empty analytics path puts the log beside the prefs: "save/prefs.db" gives
  // "save/analytics.jsonl". With in-memory prefs the path stays empty.
  if (analytics.empty() && options_.prefs_path != ":memory:")
    analytics =
        (std::filesystem::path(options_.prefs_path).parent_path() / "analytics.jsonl").string();
  app_ = std::make_unique<Application>(analytics, options_.offline, false);
  ui_ = std::make_unique<UiSystem>();
  input_.set_handheld(options_.handheld);
  live_context_ = std::make_unique<LiveContext>(*this);
  kept_ = new_scene("DontDestroyOnLoad", -1, true);
  // This scene doesn't pass through activate_scene, so it is made live here; objects put into it
  // can become active straight away.
  kept_->live_ = true;
  auto now = std::chrono::system_clock::now();
  start_wall_clock_ = std::chrono::duration<double>(now.time_since_epoch()).count();
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // Seconds east of UTC, 3600 for UTC+1. The member keeps its previous value if the conversion
  // fails.
  if (localtime_r(&secs, &local)) utc_offset_ = static_cast<int>(local.tm_gmtoff);
}

Engine::~Engine() {
  // Handlers still run for what is torn down, so nothing is left half-registered.
  if (async_) async_->worker_.join();
  unload_active();
  if (kept_) {
    kept_->for_each_extension([](SceneExtension& e) { e.before_unload(); });
    // A copy, because destroy takes each root out of the scene's own list while this loop runs.
    std::vector<GameObject*> roots = kept_->roots();
    for (auto* r : roots) destroy(r);
  }
  free_destroyed();
  // Tearing down the objects only unlinked the routines from their owners. The coroutine frames
  // are still allocated and are freed here, when none of them can be running.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  delayed_.clear();
  kept_.reset();
  active_.reset();
  components_.clear();
  input_updaters_.clear();
  updaters_.clear();
  fixed_updaters_.clear();
  late_updaters_.clear();
  joining_.clear();
  enabled_lists_.clear();
  // Flushed after the disable and destroy handlers, so preferences they write are saved too.
  if (prefs_) prefs_->flush();
  prefs_.reset();
  for (auto& fn : reset_hooks()) fn();
  g_current = nullptr;
  contract::clear_main_thread();
}

Engine& Engine::current() {
  KB_ASSERT(g_current, "no engine is running");
  return *g_current;
}
bool Engine::exists() { return g_current != nullptr; }

PrefStore& prefs() { return Engine::current().prefs(); }

void Engine::on_reset(std::function<void()> fn) { reset_hooks().push_back(std::move(fn)); }

bool Engine::quit_requested() const { return app_->quit_requested(); }

// ---------------------------------------------------------------- frame

// One hook of every listed component that is live now. The list is read at its length before
// the pass: components a handler lists wait for the next one.
template <void (Component::*Hook)()>
void Engine::run_pass(std::vector<Component*>& list) {
  // Brings in components enabled since the last pass and drops disabled ones, before the length is
  // taken.
  refresh_frame_lists();
  size_t n = list.size();
  // Counts the entries looked at, including those the check below skips.
  visits_ += n;
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Tested at the moment of the call, because an earlier handler of this pass may have disabled
    // or destroyed this component. A dead one stays in the list until free_destroyed.
    if (c->started_ && !c->dead_ && c->enabled_ && c->owner_->active_in_hierarchy_) (c->*Hook)();
  }
}

void Engine::frame(float dt) {
  KB_ASSERT_MAIN_THREAD();
  dt = frame_step(dt);
  ++frame_count_;
  visits_ = 0;
  // Two clocks advance: with dt 0.02 and time_scale_ 0.5, unscaled time grows by 0.02 and game
  // time by 0.01. The fixed steps are fed from game time, so a scale of 0 stops them as well.
  unscaled_delta_ = dt;
  delta_time_ = dt * time_scale_;
  unscaled_time_ += dt;
  time_ += delta_time_;
  fixed_accumulator_ += delta_time_;
  if (async_ && !async_->done_) see_background_load(*async_);
  // A given view counts for one frame; without a new one the load keeps what was last seen.
  given_view_.reset();
  if (observer_) observer_->frame_begin(dt);

  // 1. scene loads
  apply_pending_load();
  // 2. creation and starts
  run_creation_and_starts();
  // 3. events from other threads
  // Most frames have none: the flag spares them the lock.
  if (has_posted_.load(std::memory_order_acquire)) {
    // Swapped out under the lock and run outside it, so a posted function can call post itself
    // without a deadlock. What it posts runs in the next frame.
    std::vector<std::function<void()>> posted;
    {
      std::lock_guard lock(post_mutex_);
      posted.swap(posted_);
      // Relaxed is enough, as post sets the flag under the same mutex.
      has_posted_.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : posted) fn();
  }
  // 4. input
  for (const PointerEvent& e : input_.begin_frame()) ui_->handle(e);
  run_pass<&Component::input_update>(input_updaters_);
  for (auto& h : hooks_[static_cast<int>(FramePhase::AfterInput)]) h();
  // 5. fixed steps
  run_fixed_steps();
  for (auto& h : hooks_[static_cast<int>(FramePhase::AfterFixed)]) h();
  // 6. update
  run_pass<&Component::update>(updaters_);
  // 7. delayed calls, routines, hooks (tweens)
  run_delayed();
  run_routines();
  for (auto& h : hooks_[static_cast<int>(FramePhase::AfterDelayed)]) h();
  // 8. late update
  run_pass<&Component::late_update>(late_updaters_);
  for (auto& h : hooks_[static_cast<int>(FramePhase::EndOfFrame)]) h();
  // The passes, hooks and delayed calls of this frame are over, so no loop above still holds a
  // pointer to what is freed.
  free_destroyed();
  prefs_->end_frame(frame_count_);
  if (observer_) observer_->frame_end();
}

// Order -10 runs before order 0 whatever the registration; at equal order the lower sequence
// number goes first. Sequence numbers are unique, so two registered components never tie.
bool Engine::runs_before(const Component* a, const Component* b) {
  int oa = a->info_->execution_order, ob = b->info_->execution_order;
  return oa != ob ? oa < ob : a->seq_ < b->seq_;
}

namespace {

// Adds `fresh` (sorted) to the sorted `list`, keeping the order.
void merge_sorted(std::vector<Component*>& list, const std::vector<Component*>& fresh,
                  bool TypeInfo::*hook, bool (*before)(const Component*, const Component*)) {
  // Entries before mid are the old sorted part and those after it the sorted newcomers, as
  // inplace_merge requires. At equal execution order, old 1, 4 and fresh 2, 5 become 1, 2, 4, 5. A
  // null hook takes every component.
  size_t mid = list.size();
  for (Component* c : fresh)
    if (!hook || c->type().*hook) list.push_back(c);
  if (list.size() != mid) std::inplace_merge(list.begin(), list.begin() + mid, list.end(), before);
}

}  // namespace

void Engine::merge_new_components() {
  if (new_components_.empty()) return;
  std::vector<Component*> fresh;
  fresh.swap(new_components_);
  // A component can be registered and destroyed before this step; it is dropped while its memory
  // is still there.
  fresh.erase(std::remove_if(fresh.begin(), fresh.end(), [](Component* c) { return c->dead_; }),
              fresh.end());
  std::stable_sort(fresh.begin(), fresh.end(), &Engine::runs_before);
  merge_sorted(components_, fresh, nullptr, &Engine::runs_before);
}

void Engine::refresh_frame_lists() {
  // Clearing the flag as an entry is dropped lets send_enable queue the component again. One
  // disabled and enabled again before this runs keeps both flag and place, so it isn't listed
  // twice.
  auto gone = [](Component* c) {
    if (!c->dead_ && c->enable_sent_) return false;
    c->in_frame_lists_ = false;
    return true;
  };
  // The lists are scanned only after a disable, so an ordinary pass doesn't pay for it.
  if (frame_lists_stale_) {
    frame_lists_stale_ = false;
    for (auto* list : {&input_updaters_, &updaters_, &fixed_updaters_, &late_updaters_})
      std::erase_if(*list, gone);
  }
  if (joining_.empty()) return;
  std::vector<Component*> fresh;
  fresh.swap(joining_);
  // Removes those that were disabled or destroyed while they waited to join.
  std::erase_if(fresh, gone);
  std::stable_sort(fresh.begin(), fresh.end(), &Engine::runs_before);
  merge_sorted(input_updaters_, fresh, &TypeInfo::has_input_update, &Engine::runs_before);
  merge_sorted(updaters_, fresh, &TypeInfo::has_update, &Engine::runs_before);
  merge_sorted(fixed_updaters_, fresh, &TypeInfo::has_fixed_update, &Engine::runs_before);
  merge_sorted(late_updaters_, fresh, &TypeInfo::has_late_update, &Engine::runs_before);
}

void Engine::send_enable(Component* c) {
  // Set before on_enable, so a handler that disables its own component still gets the matching
  // on_disable.
  c->enable_sent_ = true;
  const TypeInfo& t = *c->info_;
  if (!c->in_frame_lists_ &&
      (t.has_input_update || t.has_update || t.has_fixed_update || t.has_late_update)) {
    // Queued rather than inserted: a pass may be walking the lists at this moment.
    c->in_frame_lists_ = true;
    joining_.push_back(c);
  }
  if (t.enabled_list >= 0) {
    // The outer vector grows on demand; index 3 with one list present makes it four long.
    if (static_cast<size_t>(t.enabled_list) >= enabled_lists_.size())
      enabled_lists_.resize(t.enabled_list + 1);
    enabled_lists_[t.enabled_list].push_back(c);
  }
  c->on_enable();
}

void Engine::send_disable(Component* c) {
  c->enable_sent_ = false;
  // Only noted here, since erasing now would shift the entries under a running pass. The next
  // refresh removes it.
  if (c->in_frame_lists_) frame_lists_stale_ = true;
  if (int i = c->info_->enabled_list; i >= 0 && static_cast<size_t>(i) < enabled_lists_.size()) {
    auto& list = enabled_lists_[i];
    // The component must be in the list. That holds because callers test enable_sent_, and
    // send_enable adds the entry whenever it sets that flag.
    list.erase(std::find(list.begin(), list.end(), c));
  }
  c->on_disable();
}

// Returns the live list, not a copy. Enabling or disabling a component of this type while walking
// it changes the list at once.
const std::vector<Component*>& Engine::enabled_of(const TypeInfo& type) const {
  static const std::vector<Component*> none;
  KB_ASSERT(type.enabled_list >= 0, "the type keeps no list of enabled components");
  if (type.enabled_list < 0 || static_cast<size_t>(type.enabled_list) >= enabled_lists_.size())
    return none;
  return enabled_lists_[type.enabled_list];
}

void Engine::run_creation_and_starts() {
  merge_new_components();
  // Starts may enable more components; those start in the same step.
  while (!to_start_.empty()) {
    // Each round takes the whole queue, so what start handlers enable forms the next sorted batch
    // instead of growing the one being walked.
    std::vector<Component*> batch;
    batch.swap(to_start_);
    std::stable_sort(batch.begin(), batch.end(), &Engine::runs_before);
    for (Component* c : batch) {
      // Cleared before the checks below, so a component skipped as inactive can be queued again
      // later.
      c->start_queued_ = false;
      if (c->dead_ || c->started_) continue;
      if (!c->enabled_ || !c->owner_->active_in_hierarchy_) continue;  // queued again on enable
      // Set before the call, so a start handler that disables and enables its own component
      // doesn't queue a second start.
      c->started_ = true;
      c->start();
    }
  }
}

void Engine::run_fixed_steps() {
  // The small tolerance keeps rounding from delaying a step that is due. With 2.5 steps
  // accumulated, two run and the half is carried into the next frame.
  while (fixed_accumulator_ >= kFixedStep - 1e-7) {
    fixed_accumulator_ -= kFixedStep;
    in_fixed_ = true;
    run_pass<&Component::fixed_update>(fixed_updaters_);
    // There may be no active scene yet, while the kept one exists for as long as frames run. Both
    // advance after the components' own fixed updates.
    if (active_) active_->for_each_extension([](SceneExtension& e) { e.fixed_step(kFixedStep); });
    kept_->for_each_extension([](SceneExtension& e) { e.fixed_step(kFixedStep); });
    in_fixed_ = false;
  }
}

// ---------------------------------------------------------------- components

void Engine::register_component(Component* c) {
  // A second registration is ignored, so a component keeps its first sequence number and with it
  // its place in the run order.
  if (c->registered_) return;
  c->registered_ = true;
  c->info_ = &c->type();
  c->seq_ = next_seq_++;
  new_components_.push_back(c);
}

void Engine::object_became_active(GameObject* o) {
  // Handlers may add components; index, not iterator.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    // Checked on every turn: a handler of an earlier component may have destroyed this one or
    // switched off the whole object.
    if (c->dead_ || !o->active_in_hierarchy_) continue;
    if (!c->registered_) register_component(c);
    if (!c->awoken_) {
      // Set first, so awake runs once even if the handler itself leads back into this method.
      c->awoken_ = true;
      c->awake();
      if (c->dead_ || !o->active_in_hierarchy_) continue;
    }
    if (c->enabled_ && !c->enable_sent_) {
      send_enable(c);
      // Start isn't called here but left to run_creation_and_starts, so it comes after the awake
      // and enable of everything activated together.
      if (!c->started_ && !c->start_queued_ && !c->dead_) {
        c->start_queued_ = true;
        to_start_.push_back(c);
      }
    }
  }
}

void Engine::object_became_inactive(GameObject* o) {
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->enable_sent_) send_disable(c);
  }
  // Routines end when their object goes inactive. Disabling a single component doesn't come
  // through here and leaves its routines running.
  stop_routines(o);
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Outside a live, active hierarchy only the flag changes; object_became_active reads it when the
  // object comes alive.
  if (!owner_ || !owner_->active_in_hierarchy_ || !owner_->scene_ || !owner_->scene_->live())
    return;
  if (!Engine::exists()) return;
  Engine& e = Engine::current();
  if (on && !enable_sent_) {
    // Goes through the object's activation so that awake comes before enable on first use.
    // Components that are already enabled are passed over there.
    e.object_became_active(owner_);
  } else if (!on && enable_sent_) {
    e.send_disable(this);
  }
}

bool Component::is_active_and_enabled() const {
  return enabled_ && !dead_ && owner_ && owner_->active_in_hierarchy_;
}

void Component::invoke(std::string_view method, float seconds) {
  Engine::current().invoke(this, method, seconds);
}
void Component::invoke_repeating(std::string_view method, float first, float interval) {
  // invoke takes an interval of 0 as a single call, so zero and negative values become a
  // millisecond to keep repeating.
  Engine::current().invoke(this, method, first, interval <= 0 ? 1e-3f : interval);
}
void Component::cancel_invoke(std::string_view method) {
  Engine::current().cancel_invoke(this, method);
}
void Component::cancel_invoke() { Engine::current().cancel_invoke(this, {}); }
bool Component::is_invoking(std::string_view method) const {
  return Engine::current().is_invoking(this, method);
}
void Component::start_routine(Routine routine) {
  Engine::current().start_routine(this, std::move(routine));
}

// ---------------------------------------------------------------- objects

GameObject* Engine::create_object(std::string name, GameObject* parent) {
  // The object goes into its parent's scene, otherwise the active one, otherwise the kept one.
  Scene* scene = parent ? parent->scene_ : active_.get();
  if (!scene) scene = kept_.get();
  auto owned = std::make_unique<GameObject>(std::move(name));
  GameObject* o = owned.get();
  // The scene owns the object; the child and root lists below hold plain pointers to it.
  scene->adopt(std::move(owned));
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    scene->add_root(o);
  }
  o->refresh_active(parent ? parent->active_in_hierarchy_ : true);
  return o;
}

namespace {
class MapRemap : public HandleRemap {
 public:
  std::unordered_map<uint64_t, Handle> map_;
  // A handle outside the copied subtree isn't in the map and comes back unchanged.
  Handle map(Handle h) const override {
    auto it = map_.find(handle_key(h));
    return it == map_.end() ? h : it->second;
  }
};
}  // namespace

GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
  Scene* scene = parent ? parent->scene_ : active_.get();
  if (!scene) scene = kept_.get();
  MapRemap remap;
  std::vector<std::pair<const Component*, Component*>> pairs;

  // The copy is built detached and silent, then joins the tree and goes live at once.
  std::function<GameObject*(const GameObject&, GameObject*)> copy =
      [&](const GameObject& src, GameObject* dst_parent) -> GameObject* {
    auto owned = std::make_unique<GameObject>(src.name_);
    GameObject* o = owned.get();
    o->tag_ = src.tag_;
    o->active_self_ = src.active_self_;
    o->position_ = src.position_;
    o->rotation_ = src.rotation_;
    o->scale_ = src.scale_;
    // Recorded for every object and component, so that references between them can be redirected
    // once the whole tree exists.
    remap.map_[handle_key(src.handle())] = o->handle();
    if (dst_parent) {
      o->parent_ = dst_parent;
      dst_parent->children_.push_back(o);
    }
    for (auto& c : src.components_) {
      // Components and children that are destroyed but not yet freed are left out of the copy.
      if (c->dead_) continue;
      auto nc = c->type().create();
      nc->enabled_ = c->enabled_;
      nc->owner_ = o;
      remap.map_[handle_key(c->handle())] = nc->handle();
      pairs.emplace_back(c.get(), nc.get());
      o->components_.push_back(std::move(nc));
    }
    for (auto* child : src.children_)
      if (!child->destroyed_) copy(*child, o);
    scene->adopt(std::move(owned));
    return o;
  };

  GameObject* root = copy(original, nullptr);
  root->name_ = original.name_ + "(Clone)";
  // Fields are copied after the whole tree, since a parent's field may refer to a child whose
  // handle wasn't mapped until the recursion reached it.
  for (auto& [src, dst] : pairs) {
    const TypeInfo& t = src->type();
    for (auto& f : t.fields)
      f.copy(reinterpret_cast<char*>(dst) + f.offset, reinterpret_cast<const char*>(src) + f.offset,
             remap);
  }
  if (parent) {
    // Linked after the copying, so a parent that lies inside the original doesn't make the copy
    // include itself.
    root->parent_ = parent;
    parent->children_.push_back(root);
  } else {
    // Without a parent the copy stands where the original stands in the world, though its scale
    // remains the local one. With a parent it keeps the original's local position and rotation.
    root->position_ = original.world_position();
    root->rotation_ = original.world_rotation();
    scene->add_root(root);
  }
  join_copy(root, parent);
  return root;
}

GameObject* Engine::instantiate(const Prefab& prefab, GameObject* parent) {
  Scene* scene = parent ? parent->scene_ : active_.get();
  if (!scene) scene = kept_.get();
  std::string err;
  // A prefab that can't be loaded or built is logged with its reason and gives null, so callers
  // have to test the result.
  std::shared_ptr<const PrefabData> data = load_prefab(options_.content_dir, prefab, err);
  GameObject* root = data ? build_prefab(*data, *scene, parent, err) : nullptr;
  if (!root) {
    log::error("copy of prefab '" + prefab.name() + "': " + err);
    return nullptr;
  }
  join_copy(root, parent);
  return root;
}

void Engine::join_copy(GameObject* root, GameObject* parent) {
  // Register in file order, then run the handlers of the copy.
  std::function<void(GameObject*)> reg = [&](GameObject* o) {
    for (auto& c : o->components_) register_component(c.get());
    for (auto* ch : o->children_) reg(ch);
  };
  // The whole copy has its sequence numbers before any handler runs; registering during activation
  // would let components that handlers add slip in between.
  reg(root);
  // In a scene that isn't live yet no handler runs now; activate_scene activates its roots later.
  if (root->scene_->live()) root->refresh_active(parent ? parent->active_in_hierarchy_ : true);
}

void Engine::mark_destroyed(GameObject* o) {
  for (auto* ch : o->children_) mark_destroyed(ch);
  for (auto& c : o->components_) {
    if (c->dead_) continue;
    // The handle is removed after on_destroy, so references to the component still resolve inside
    // the handler. One that never awoke gets no destroy call.
    if (c->awoken_) c->on_destroy();
    c->dead_ = true;
    ObjectTable::remove(c->handle());
  }
  ObjectTable::remove(o->handle());
}

void Engine::destroy(GameObject* o) {
  if (!o || o->destroyed_) return;
  // Disable handlers first (the subtree leaves the active hierarchy), then destroy handlers.
  o->destroyed_ = true;
  std::function<void(GameObject*)> flag = [&](GameObject* g) {
    g->destroyed_ = true;
    for (auto* ch : g->children_) flag(ch);
  };
  // Marks the whole subtree before any handler runs, so a handler that destroys one of these
  // objects again returns at once.
  flag(o);
  bool was_live = o->scene_ && o->scene_->live();
  if (was_live && o->active_in_hierarchy_) {
    // refresh_active would skip destroyed children; walk explicitly.
    std::function<void(GameObject*)> off = [&](GameObject* g) {
      // An inactive branch has already had its disable calls, so the walk stops there.
      if (!g->active_in_hierarchy_) return;
      g->active_in_hierarchy_ = false;
      object_became_inactive(g);
      for (auto* ch : g->children_) off(ch);
    };
    off(o);
  }
  mark_destroyed(o);
  if (o->parent_) {
    auto& sib = o->parent_->children_;
    // Only the top object is unlinked. The links inside the subtree remain until the memory is
    // freed.
    sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    o->parent_ = nullptr;
  } else if (o->scene_) {
    o->scene_->remove_root(o);
  }
  components_dirty_ = true;
}

void Engine::destroy(Component* c) {
  if (!c || c->dead_) return;
  if (c->enable_sent_) send_disable(c);
  // Disable comes first, then destroy, in the same order as for a whole object.
  if (c->awoken_) c->on_destroy();
  c->dead_ = true;
  ObjectTable::remove(c->handle());
  components_dirty_ = true;
}

void Engine::free_destroyed() {
  if (!components_dirty_) return;
  components_dirty_ = false;
  auto dead = [](Component* c) { return c->dead_; };
  // Every list of raw pointers is purged before the sweep frees the components. Delayed calls and
  // routines need no purge here, as they hold references that read empty once the handle is gone.
  for (auto* list : {&components_, &input_updaters_, &updaters_, &fixed_updaters_, &late_updaters_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  std::erase_if(new_components_, dead);
  std::erase_if(joining_, dead);
  to_start_.erase(std::remove_if(to_start_.begin(), to_start_.end(), dead), to_start_.end());
  auto sweep = [](Scene* s) {
    if (!s) return;
    for (auto& o : s->objects_) {
      if (!o) continue;
      if (o->destroyed_) {
        // Emptied slots are closed up after the loop, which leaves the vector steady while it is
        // walked and keeps the order of the survivors.
        o.reset();
        continue;
      }
      auto& cs = o->components_;
      cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->dead_; }), cs.end());
    }
    s->objects_.erase(std::remove(s->objects_.begin(), s->objects_.end(), nullptr),
                      s->objects_.end());
  };
  sweep(active_.get());
  sweep(kept_.get());
}

void Engine::keep_across_loads(GameObject* o) {
  if (!o || o->destroyed_) return;
  while (o->parent_) o = o->parent_;  // only roots can be kept
  if (o->scene_ == kept_.get()) return;
  Scene* from = o->scene_;
  from->remove_root(o);
  // Ownership moves for every object of the subtree, as a scene owns all its objects and not just
  // the roots. No handler runs, since the active state doesn't change.
  std::function<void(GameObject*)> move = [&](GameObject* g) {
    if (auto owned = from->release(g)) kept_->adopt(std::move(owned));
    for (auto* ch : g->children_) move(ch);
  };
  move(o);
  from->objects_.erase(std::remove(from->objects_.begin(), from->objects_.end(), nullptr),
                       from->objects_.end());
  kept_->add_root(o);
}

GameObject* Engine::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (active_)
    if (auto* o = active_->find(path)) return o;
  return kept_->find(path);
}

std::string Engine::path_of(const GameObject* o) {
  std::string p;
  // Climbs from the object to its root, putting each name in front: C under B under A gives
  // "A/B/C". Null gives an empty path.
  for (; o; o = o->parent_) p = p.empty() ? o->name_ : o->name_ + "/" + p;
  return p;
}

FieldContext& Engine::live_context() { return *live_context_; }

// ---------------------------------------------------------------- delayed calls

void Engine::invoke(Component* target, std::string_view method, float delay, float interval) {
  if (!target || target->dead_) return;
  // Looked up now, so a wrong name is reported where the call is made and not when it falls due.
  if (!target->type().method(method)) {
    log::error("delayed call of '" + std::string(method) + "': " + target->type().name +
               " has no such method");
    return;
  }
  // Deadlines are in game time, so they slow down and stop with time_scale_. A negative delay
  // counts as 0, and the sequence number settles equal deadlines.
  delayed_.push_back({Ref<Component>(target), std::string(method), time_ + std::max(0.0f, delay),
                      interval, ++delayed_seq_});
}

// An empty method name matches every delayed call of the target.
void Engine::cancel_invoke(Component* target, std::string_view method) {
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [&](const Delayed& d) {
                                  return d.target.get() == target &&
                                         (method.empty() || d.method == method);
                                }),
                 delayed_.end());
}

bool Engine::is_invoking(const Component* target, std::string_view method) const {
  for (auto& d : delayed_)
    if (d.target.get() == target && (method.empty() || d.method == method)) return true;
  return false;
}

void Engine::run_delayed() {
  // Calls added from here on get a higher number and wait for a later step, so a method that
  // schedules itself with no delay can't loop forever.
  const uint64_t limit = delayed_seq_;
  for (;;) {
    // The earliest due call that existed when this step began.
    size_t best = delayed_.size();
    // Searched afresh each round, because the method just called may have added or cancelled
    // entries.
    for (size_t i = 0; i < delayed_.size(); ++i) {
      const Delayed& d = delayed_[i];
      if (d.seq > limit || d.deadline > time_ + 1e-6) continue;
      if (best == delayed_.size() || d.deadline < delayed_[best].deadline ||
          (d.deadline == delayed_[best].deadline && d.seq < delayed_[best].seq))
        best = i;
    }
    if (best == delayed_.size()) break;
    // A copy, as the call below may reallocate or erase from delayed_.
    Delayed d = delayed_[best];
    if (d.interval > 0) {
      // Counted from the old deadline, not from now, so the rhythm doesn't drift: due at 1.0 every
      // 0.5 and run at 1.1, it is next due at 1.5.
      delayed_[best].deadline += d.interval;
      delayed_[best].seq = ++delayed_seq_;  // runs again in a later step at the earliest
    } else {
      delayed_.erase(delayed_.begin() + best);
    }
    Component* c = d.target.get();
    if (!c) {
      // Its component is gone: drop every call of it.
      delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                    [](const Delayed& x) { return !x.target; }),
                     delayed_.end());
      continue;
    }
    (void)call_method(c, d.method);  // a failure is logged
  }
  delayed_.erase(
      std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& x) { return !x.target; }),
      delayed_.end());
}

Status Engine::call_method(Component* target, std::string_view method,
                           const std::vector<Value>& args, Value* result) {
  // Logs the failure and returns the same text, so a caller may drop the status without losing the
  // reason.
  auto report = [&](const std::string& e) {
    log::error(e);
    return Status::failure(e);
  };
  if (!target || target->dead_) return report("call of '" + std::string(method) + "' on nothing");
  const MethodInfo* m = target->type().method(method);
  if (!m) return report(target->type().name + " has no method '" + std::string(method) + "'");
  std::string err;
  Value v = m->call(*target, args, *live_context_, err);
  if (!err.empty()) return report(target->type().name + "." + std::string(method) + ": " + err);
  // Written on success only; a failed call leaves the caller's value alone.
  if (result) *result = std::move(v);
  return {};
}

// ---------------------------------------------------------------- routines

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  // Measured in game time, so a waiting routine slows and stops with time_scale_.
  h.promise().wake_time = Engine::current().time() + seconds;
}

void Engine::start_routine(Component* owner, Routine routine) {
  // The engine owns the coroutine frame from here, so every way out must either destroy it or
  // store it.
  auto h = routine.release();
  if (!h) return;
  if (!owner || owner->dead_ || !owner->owner_->active_in_hierarchy_) {
    h.destroy();
    return;
  }
  h.promise().wake_time = time_;
  // A routine runs at once up to its first wait, as a call would.
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  routines_.push_back({Ref<Component>(owner), h});
}

void Engine::run_routines() {
  // Routines started by those resumed below have already run to their first wait and are left for
  // the next frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto h = routines_[i].handle;
    if (!h) continue;
    if (!routines_[i].owner) {  // stopped with its object
      h.destroy();
      routines_[i].handle = {};
      continue;
    }
    auto& p = h.promise();
    // A wait for the next frame ignores the clock, so it ends even while game time stands still.
    if (p.next_frame) {
      p.next_frame = false;
    } else if (p.wake_time > time_ + 1e-6) {
      continue;
    }
    h.resume();
    // The routine may have stopped its own object: stop_routines left the handle for us.
    if (i < routines_.size() && routines_[i].handle == h && (h.done() || !routines_[i].owner)) {
      h.destroy();
      routines_[i].handle = {};
    }
  }
  // Finished entries were only emptied during the loop, which kept the indexes valid.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RunningRoutine& r) { return !r.handle; }),
                  routines_.end());
}

void Engine::stop_routines(const GameObject* o) {
  for (auto& r : routines_) {
    Component* c = r.owner.get();
    if (r.handle && (!c || &c->game_object() == o)) {
      // Never destroy a frame that is running: mark it, run_routines frees it.
      r.owner = Ref<Component>();
    }
  }
}

// ---------------------------------------------------------------- scenes

void Engine::set_build_list(std::vector<std::string> scenes,
                            std::vector<std::pair<std::string, std::string>> aliases) {
  build_list_ = std::move(scenes);
  aliases_ = std::move(aliases);
}

std::string Engine::resolve_scene_name(std::string_view name) const {
  // Names in the build list win over aliases of the same name. An empty result means the name is
  // unknown.
  for (auto& s : build_list_)
    if (s == name) return s;
  for (auto& [alias, scene] : aliases_)
    if (alias == name) return scene;
  return {};
}

int Engine::build_index_of(std::string_view scene) const {
  for (size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i] == scene) return static_cast<int>(i);
  return -1;
}

void Engine::load_scene(std::string_view name) {
  KB_ASSERT_MAIN_THREAD();
  // Nothing is loaded here; the scene is switched at the load step that opens a frame, so the
  // running handler keeps its objects. A later request replaces an earlier one, while an unknown
  // name leaves a pending load in place.
  std::string scene = resolve_scene_name(name);
  last_request_ = SceneRequest{std::string(name), scene.empty()};
  if (scene.empty()) {
    log::error("Scene '" + std::string(name) +
               "' couldn't be loaded because it is not in the build list");
    return;
  }
  pending_load_ = scene;
}

void Engine::load_scene(int build_index) {
  KB_ASSERT_MAIN_THREAD();
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    // A bad index has no name to record, so index 7 is noted as "#7".
    last_request_ = SceneRequest{"#" + std::to_string(build_index), true};
    log::error("Scene at build index " + std::to_string(build_index) +
               " couldn't be loaded: the build list has " + std::to_string(build_list_.size()) +
               " scenes");
    return;
  }
  last_request_ = SceneRequest{build_list_[build_index], false};
  pending_load_ = build_list_[build_index];
}

std::unique_ptr<Scene> Engine::new_scene(std::string name, int build_index, bool persistent) {
  auto s = std::make_unique<Scene>(std::move(name), build_index, persistent);
  // Extensions are attached while the scene is still empty, before its objects are built.
  for (auto& f : extension_factories_) f(*s);
  return s;
}

void Engine::add_scene_extension_factory(std::function<void(Scene&)> factory) {
  extension_factories_.push_back(factory);
  // Scenes that already exist get the extension too, so it doesn't matter whether the factory came
  // before or after them.
  if (kept_) factory(*kept_);
  if (active_) factory(*active_);
}

void Engine::add_frame_hook(FramePhase phase, std::function<void()> fn) {
  hooks_[static_cast<int>(phase)].push_back(std::move(fn));
}

void Engine::post(std::function<void()> fn) {
  std::lock_guard lock(post_mutex_);
  posted_.push_back(std::move(fn));
  // Pairs with the acquire load in frame, which skips the lock while the flag is down.
  has_posted_.store(true, std::memory_order_release);
}

void Engine::unload_active() {
  if (!active_) return;
  active_->for_each_extension([](SceneExtension& e) { e.before_unload(); });
  std::vector<GameObject*> roots = active_->roots();
  for (auto* r : roots) destroy(r);
  // Frees at once instead of at the end of the frame, because the scene that owns the objects goes
  // away below.
  free_destroyed();
  // Delayed calls of the scene's components read empty now and are dropped.
  delayed_.erase(
      std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return !d.target; }),
      delayed_.end());
  active_.reset();
}

Status Engine::build_and_activate(const SceneData& data, const std::string& name) {
  auto s = new_scene(name, build_index_of(name), false);
  // Built off to the side: a failure returns here with the active scene untouched.
  if (Status built = build_scene(data, *s); !built.ok()) return built;
  return activate_scene(std::move(s));
}

Status Engine::activate_scene(std::unique_ptr<Scene> scene) {
  KB_ASSERT_MAIN_THREAD();
  if (before_activation_) {
    // The check can refuse the new scene while the old one is still whole.
    if (Status s = before_activation_(*scene); !s.ok()) return s;
  }
  // Must come before unload_active, which destroys the scene whose assets are read here.
  if (active_) materials_.remember(active_->assets());
  materials_.recall(scene->assets());
  unload_active();
  active_ = std::move(scene);
  // Made live before any handler runs, because set_enabled and join_copy act only on live scenes.
  active_->live_ = true;
  // Register every component in file order, then run creation handlers in file order.
  std::function<void(GameObject*)> reg = [&](GameObject* o) {
    for (auto& c : o->components_) register_component(c.get());
    for (auto* ch : o->children_) reg(ch);
  };
  std::vector<GameObject*> roots = active_->roots();
  // All roots are registered before the first awake, so objects created by handlers come after
  // everything from the file in the run order.
  for (auto* r : roots) reg(r);
  for (auto* r : roots)
    if (!r->destroyed_) r->refresh_active(true);
  return {};
}

// Switches at once rather than at the next frame. After success, pointers to objects of the
// previous scene are no longer valid.
Status Engine::load_scene_now(std::string_view name) {
  KB_ASSERT_MAIN_THREAD();
  std::string scene = resolve_scene_name(name);
  if (scene.empty()) {
    last_request_ = SceneRequest{std::string(name), true};
    std::string e =
        "Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list";
    log::error(e);
    return Status::failure(e);
  }
  ParseResult parsed = parse_scene_file(options_.content_dir, scene);
  Status loaded = Status::from_error(parsed.error);
  // The parsed data is read only when parsing gave no error.
  if (loaded.ok()) loaded = build_and_activate(*parsed.data, scene);
  last_request_ = SceneRequest{std::string(name), !loaded.ok()};
  if (!loaded.ok()) log::error(loaded.message());
  return loaded;
}

// Leaves last_request_ alone, as no scene was asked for by name. A name outside the build list
// gets build index -1.
Status Engine::load_scene_data(const SceneData& data, std::string name) {
  KB_ASSERT_MAIN_THREAD();
  Status loaded = build_and_activate(data, name);
  if (!loaded.ok()) log::error(loaded.message());
  return loaded;
}

void Engine::apply_pending_load() {
  if (pending_load_) {
    std::string scene = *pending_load_;
    // Cleared before loading, so a load requested by the new scene's own handlers survives until
    // the next frame.
    pending_load_.reset();
    std::string requested = last_request_ ? last_request_->name : scene;
    (void)load_scene_now(scene);  // a failure is logged and kept in last_request_
    // load_scene_now recorded the resolved name. If "Menu" is an alias of "MainMenu", this puts
    // "Menu" back as what was asked for.
    if (last_request_) last_request_->name = requested;
    return;
  }
  if (async_ && !async_->done_ && async_->seen_.parsed && async_->allow_) {
    // Holds its own reference, since handlers of the new scene may start another background load
    // and replace async_.
    auto op = async_;
    op->worker_.join();
    Status loaded = Status::from_error(op->error_);
    if (loaded.ok()) loaded = build_and_activate(*op->data_, op->scene_);
    op->data_.reset();
    op->done_ = true;
    op->failed_ = !loaded.ok();
    if (!loaded.ok()) log::error(loaded.message());
    if (last_request_ && last_request_->name == op->scene_) last_request_->failed = op->failed_;
  }
}

void Engine::see_background_load(AsyncSceneLoad& op) {
  auto finish_worker = [&] { op.worker_.join(); };
  switch (options_.load_timing) {
    case LoadTiming::Live:
      // Progress first: once parsed is seen, the worker has written its last progress.
      op.seen_.progress = op.parse_progress_.load();
      op.seen_.parsed = op.parsed_.load();
      break;
    case LoadTiming::Settled:
      // Waits for the parse to end, so the load counts as parsed at its first look, however fast
      // the machine is.
      finish_worker();
      op.seen_ = {true, op.parse_progress_.load()};
      break;
    case LoadTiming::Given:
      if (!given_view_) break;
      // The view may say parsed before the worker is done; joining makes the data really there
      // before activation uses it.
      if (given_view_->parsed) finish_worker();
      op.seen_ = *given_view_;
      break;
  }
}

std::shared_ptr<AsyncSceneLoad> Engine::load_scene_async(std::string_view name) {
  KB_ASSERT_MAIN_THREAD();
  auto op = std::make_shared<AsyncSceneLoad>();
  std::string scene = resolve_scene_name(name);
  op->scene_ = scene.empty() ? std::string(name) : scene;
  last_request_ = SceneRequest{std::string(name), scene.empty()};
  if (scene.empty()) {
    log::error("Scene '" + std::string(name) +
               "' couldn't be loaded because it is not in the build list");
    // The caller still gets an object to poll, one that is already done and failed.
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  // One background load is kept at a time; the earlier worker has to stop before its place is
  // taken.
  if (async_) async_->worker_.join();
  async_ = op;
  std::filesystem::path dir = options_.content_dir;
  // A plain pointer, because a shared one in the worker's function would make the load own itself.
  // It stays valid because the destructor joins the worker first.
  AsyncSceneLoad* raw = op.get();
  auto parse = std::make_shared<SceneParse>(dir, scene, &raw->parse_progress_);
  op->worker_.start([raw, parse](double budget_ms) {
    if (parse->step(budget_ms)) return true;
    ParseResult r = parse->result();
    raw->data_ = std::move(r.data);
    raw->error_ = std::move(r.error);
    // Set last: whoever sees it may read data_ and error_, which the worker doesn't touch
    // afterwards.
    raw->parsed_ = true;
    return false;
  });
  return op;
}

float AsyncSceneLoad::progress() const {
  if (done_) return failed_ ? parse_progress_.load() * 0.9f : 1.0f;
  // 0.9 means parsed and waiting for activation, so it is reached only once the worker is done.
  if (seen_.parsed) return 0.9f;
  // Half parsed reads as 0.45, and a full 1.0 that hasn't been seen as parsed is held at 0.89,
  // just short of the 0.9 that signals readiness.
  return std::min(0.89f, seen_.progress * 0.9f);
}

// The worker writes into this object through a plain pointer, so it must have ended before the
// members go.
AsyncSceneLoad::~AsyncSceneLoad() { worker_.join(); }

}  // namespace kb
