#pragma once
// kb_engine, the bottom layer: everything a game is made of that is not this game (scenes
// and objects, the frame, the save file, input, UI, the log). It uses only outside
// libraries (SDL2, SQLite, nlohmann/json, spdlog); every other library but the state, which
// needs nothing, builds on it.
//
// The engine: scenes, objects, the frame order, time, delayed calls, routines, and the
// services components reach (store, input, UI, application).
//
// Frame order (Engine::frame):
//  1. apply a scene load requested in the previous frame;
//  2. creation of new objects, then start of components not started yet (execution
//     order of the type, then file order);
//  3. events queued from other threads, in the order raised;
//  4. input: UI pointer events and clicks, touch controls, keys;
//  5. fixed steps of 0.02 s of scaled time: fixed_update, physics, contact events;
//  6. update;
//  7. delayed calls and routine waits that are due, in deadline order; frame hooks;
//  8. late_update;
//  9. render (windowed runner, after frame() returns).
#include <atomic>
#include <coroutine>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/Describe.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/MaterialMemory.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Status.h"
#include "platform/engine/Workers.h"

namespace kb {

class PrefStore;
class UiSystem;
class Application;
class AsyncSceneLoad;
struct SceneData;

struct SceneRequest {
  std::string name;
  bool failed = false;
};

// Frame hooks run by the engine at fixed points of the frame.
enum class FramePhase { AfterInput, AfterFixed, AfterDelayed, EndOfFrame };

// Sees every frame at its start, with the step it runs, and at its very end (the
// session log that records the game).
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  virtual void frame_begin(float dt) = 0;
  virtual void frame_end() = 0;
};

// What a frame sees of a background load's worker, sampled once at the frame's start
// so that every read in the frame agrees and a replay can give what was recorded.
struct LoadView {
  bool parsed = false;  // the worker has finished
  float progress = 0;   // the worker's own 0..1
  bool operator==(const LoadView&) const = default;
};

// How frames see a background load: as the worker is (a window), finished by the
// frame after the load was asked for (headless runs, so they repeat exactly), or as a
// replay gives it.
enum class LoadTiming { Live, Settled, Given };

class Engine {
 public:
  struct Options {
    std::filesystem::path content_dir = "content";
    std::string prefs_path = ":memory:";
    std::string analytics_path;  // empty: beside the save file, or nowhere for :memory:
    bool offline = false;
    bool handheld = false;
    LoadTiming load_timing = LoadTiming::Live;
    bool developer = false;  // developer-only buttons show (the splash's way to the ad tests)
  };

  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (exactly one at a time).
  static Engine& current();
  static bool exists();

  const Options& options() const { return options_; }

  // ---- frame ----
  void frame(float dt);
  uint64_t frame_count() const { return frame_count_; }
  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaxFrame = 0.1f;
  // The step a frame of dt takes: capped at kMaxFrame, never negative.
  static float frame_step(float dt) { return dt > kMaxFrame ? kMaxFrame : dt < 0 ? 0 : dt; }

  // ---- time ----
  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  float delta_time() const { return delta_time_; }
  float unscaled_delta_time() const { return unscaled_delta_; }
  double time() const { return time_; }
  double unscaled_time() const { return unscaled_time_; }
  // Seconds since 1970 (UTC) as the game may read them: the clock at the start of the
  // session advanced by the unscaled time, so a replay sees the recorded dates. The local
  // time is that plus the offset of the session's time zone at its start.
  double wall_clock() const { return start_wall_clock_ + unscaled_time_; }
  int utc_offset() const { return utc_offset_; }
  double start_wall_clock() const { return start_wall_clock_; }
  void set_start_clock(double seconds, int utc_offset) {
    start_wall_clock_ = seconds;
    utc_offset_ = utc_offset;
  }
  float fixed_delta_time() const { return kFixedStep; }
  bool in_fixed_step() const { return in_fixed_; }

  // ---- scenes ----
  // The build list and the names that reach each scene ("Mainmenu" and "MainMenu").
  void set_build_list(std::vector<std::string> scenes,
                      std::vector<std::pair<std::string, std::string>> aliases);
  const std::vector<std::string>& build_list() const { return build_list_; }
  // The scene file name a scene name or alias reaches, or empty.
  std::string resolve_scene_name(std::string_view name) const;
  int build_index_of(std::string_view scene) const;
  // Plain loads take effect at the start of the next frame.
  void load_scene(std::string_view name);
  void load_scene(int build_index);
  // Loads now, outside a frame (start-up, tests). Failed loads are logged too.
  Status load_scene_now(std::string_view name);
  // Builds already parsed content as the active scene now (tests, tools).
  Status load_scene_data(const SceneData& data, std::string name);
  // Background load: parse on a worker thread, activation when allowed.
  std::shared_ptr<AsyncSceneLoad> load_scene_async(std::string_view name);
  std::shared_ptr<AsyncSceneLoad> current_async_load() const { return async_; }
  LoadTiming load_timing() const { return options_.load_timing; }
  void set_load_timing(LoadTiming timing) { options_.load_timing = timing; }
  // With given timing: what the next frame sees of the background load in progress.
  void give_load_view(LoadView view) { given_view_ = view; }
  Scene* active_scene() const { return active_.get(); }
  Scene& kept_scene() const { return *kept_; }
  const std::optional<SceneRequest>& last_requested() const { return last_request_; }
  // Called for each new scene so systems (physics) can attach their extension.
  void add_scene_extension_factory(std::function<void(Scene&)> factory);
  // Hook applied to each scene after its objects are built and before any handler
  // runs (the driver's load-time field sets). A failure refuses the load.
  void set_before_activation(std::function<Status(Scene&)> hook) {
    before_activation_ = std::move(hook);
  }

  // ---- objects ----
  GameObject* create_object(std::string name, GameObject* parent = nullptr);
  // Deep copy of a subtree; references inside it point into the copy.
  GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
  // A copy of a prefab's tree, at the prefab root's own pose (under parent, or as a root
  // of the active scene). Null, with the reason in the log, when its file cannot be read.
  GameObject* instantiate(const Prefab& prefab, GameObject* parent = nullptr);
  void destroy(GameObject* object);
  void destroy(Component* component);
  void keep_across_loads(GameObject* object);
  // Path from a root, "Canvas/PausePanel"; active scene first, then kept objects.
  GameObject* find(std::string_view path) const;
  // The path of an object from its root, as find takes it (any scene, or none yet).
  static std::string path_of(const GameObject* object);
  // A context that resolves paths in the live scenes.
  FieldContext& live_context();

  // ---- delayed calls and routines ----
  void invoke(Component* target, std::string_view method, float delay, float interval = -1);
  void cancel_invoke(Component* target, std::string_view method);  // empty: all of them
  bool is_invoking(const Component* target, std::string_view method) const;
  void start_routine(Component* owner, Routine routine);
  // Calls a described method by name now. Fails, with the reason also logged, when there is no
  // such method or the arguments do not fit it.
  Status call_method(Component* target, std::string_view method,
                     const std::vector<Value>& args = {}, Value* result = nullptr);

  // ---- threads ----
  // Thread-safe: run fn on the main thread in step 3 of the next frame.
  void post(std::function<void()> fn);

  // ---- hooks ----
  void add_frame_hook(FramePhase phase, std::function<void()> fn);
  // One observer at a time; null for none.
  void set_frame_observer(FrameObserver* observer) { observer_ = observer; }
  // State outside the object tree (statics) that a test reset clears.
  static void on_reset(std::function<void()> fn);

  // ---- services ----
  PrefStore& prefs() { return *prefs_; }
  Input& input() { return input_; }
  UiSystem& ui() { return *ui_; }
  Application& app() { return *app_; }
  bool quit_requested() const;

  // Components of live objects (tests, the driver's locate), including those that join
  // the frame lists at the next frame. It walks them all: nothing per frame uses it.
  template <class F>
  void for_each_component(F&& fn) const {
    visits_ += components_.size() + new_components_.size();
    for (Component* c : components_)
      if (c->alive()) fn(*c);
    for (Component* c : new_components_)
      if (c->alive()) fn(*c);
  }
  // The enabled components on active objects of a type listed with
  // TypeRegistry::list_enabled, in the order they were enabled. fn must not enable or
  // disable components of that type.
  template <class T, class F>
  void for_each_enabled(F&& fn) const {
    const std::vector<Component*>& list = enabled_of(T::static_type());
    visits_ += list.size();
    for (Component* c : list) fn(*static_cast<T*>(c));
  }
  const std::vector<Component*>& enabled_of(const TypeInfo& type) const;
  // Components that the frame's walks (its hook lists, for_each_enabled,
  // for_each_component) have looked at since this frame began, up to the next one. It
  // follows what is live, not how big the scene is.
  uint64_t visits() const { return visits_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneBuilder;
  friend struct WaitSeconds;

  struct Delayed {
    Ref<Component> target;
    std::string method;
    double deadline;
    float interval;
    uint64_t seq;
  };
  struct RunningRoutine {
    Ref<Component> owner;
    std::coroutine_handle<Routine::promise_type> handle;
  };

  std::unique_ptr<Scene> new_scene(std::string name, int build_index, bool persistent);
  // Builds parsed content as a new scene and makes it the active one.
  Status build_and_activate(const SceneData& data, const std::string& name);
  Status activate_scene(std::unique_ptr<Scene> scene);
  void unload_active();
  void apply_pending_load();
  void see_background_load(AsyncSceneLoad& load);
  void run_creation_and_starts();
  void run_fixed_steps();
  void run_delayed();
  void run_routines();
  void free_destroyed();
  void register_component(Component* c);
  void merge_new_components();
  // The enable and disable handlers, with the frame lists and enabled lists kept in step.
  void send_enable(Component* c);
  void send_disable(Component* c);
  // Brings the hook lists up to date between passes: components enabled since join them,
  // disabled ones leave.
  void refresh_frame_lists();
  template <void (Component::*Hook)()>
  void run_pass(std::vector<Component*>& list);
  // Frame and start order: the type's execution order, then creation (file) order.
  static bool runs_before(const Component* a, const Component* b);
  // A copy built detached joins the engine: registered in file order, live at once.
  void join_copy(GameObject* root, GameObject* parent);
  void object_became_active(GameObject* o);
  void object_became_inactive(GameObject* o);
  void mark_destroyed(GameObject* o);
  void stop_routines(const GameObject* o);

  Options options_;
  float time_scale_ = 1;
  float delta_time_ = 0;
  float unscaled_delta_ = 0;
  double time_ = 0;
  double unscaled_time_ = 0;
  double start_wall_clock_ = 0;
  int utc_offset_ = 0;
  double fixed_accumulator_ = 0;
  bool in_fixed_ = false;
  uint64_t frame_count_ = 0;

  std::vector<std::string> build_list_;
  std::vector<std::pair<std::string, std::string>> aliases_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  std::optional<std::string> pending_load_;
  std::optional<SceneRequest> last_request_;
  std::shared_ptr<AsyncSceneLoad> async_;
  std::optional<LoadView> given_view_;
  std::vector<std::function<void(Scene&)>> extension_factories_;
  std::function<Status(Scene&)> before_activation_;
  MaterialMemory materials_;

  // Every live component; and those enabled on active objects whose type has each
  // per-frame hook, sorted by (execution order, creation), so a frame walks only the
  // components that run.
  std::vector<Component*> components_;
  std::vector<Component*> input_updaters_, updaters_, fixed_updaters_, late_updaters_;
  std::vector<Component*> joining_;  // enabled since the last pass, not yet in the lists
  bool frame_lists_stale_ = false;   // a listed component was disabled since
  std::vector<std::vector<Component*>> enabled_lists_;  // by TypeInfo::enabled_list
  mutable uint64_t visits_ = 0;
  std::vector<Component*> new_components_;
  std::vector<Component*> to_start_;
  uint64_t next_seq_ = 1;
  std::vector<std::unique_ptr<GameObject>> dead_objects_;
  bool components_dirty_ = false;

  std::vector<Delayed> delayed_;
  uint64_t delayed_seq_ = 0;
  std::vector<RunningRoutine> routines_;

  std::mutex post_mutex_;
  std::vector<std::function<void()>> posted_;
  std::atomic<bool> has_posted_{false};

  std::vector<std::function<void()>> hooks_[4];
  FrameObserver* observer_ = nullptr;

  std::unique_ptr<PrefStore> prefs_;
  Input input_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<FieldContext> live_context_;
};

// Shorthands for components.
inline Engine& engine() { return Engine::current(); }
PrefStore& prefs();

// Handle of a background load (progress polled by the loading screen).
class AsyncSceneLoad {
 public:
  const std::string& scene() const { return scene_; }
  // 0..0.9 while loading or held back; 1 once the scene is active.
  float progress() const;
  bool done() const { return done_; }
  bool failed() const { return failed_; }
  bool allow_activation() const { return allow_; }
  void set_allow_activation(bool on) { allow_ = on; }
  // The worker as this frame saw it.
  LoadView seen() const { return seen_; }

 private:
  friend class Engine;
  std::string scene_;
  std::atomic<float> parse_progress_{0};
  std::atomic<bool> parsed_{false};
  LoadView seen_;
  bool allow_ = true;
  bool done_ = false;
  bool failed_ = false;
  std::shared_ptr<SceneData> data_;
  std::string error_;
  Job worker_;

 public:
  ~AsyncSceneLoad();
  // The id of the thread that parsed the file (tests).
  std::thread::id worker_id() const { return worker_.thread_id(); }
};

}  // namespace kb
