#pragma once
// Base of every component. Hooks are called by the engine in its frame order; a type
// lists its authored fields and callable methods once, in describe().
#include <string>
#include <string_view>

#include "platform/engine/Object.h"

namespace kb {

class Describer;
class GameObject;
struct TypeInfo;
struct PointerEvent;
class Routine;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  virtual const TypeInfo& type() const = 0;
  virtual void describe(Describer&) {}

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  // Right after the frame's input events, before the fixed steps: a component that
  // turns touches into commands hands them on here, so the physics step of the same
  // frame already acts on them.
  virtual void input_update() {}
  virtual void fixed_update() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_collision_enter(GameObject& other) {}
  virtual void on_trigger_enter(GameObject& other) {}
  // Pointer stream of this object's rect (pressed, dragged, released).
  virtual void on_pointer_event(const PointerEvent& event) {}
  // True when this component takes pointer events (the UI routes presses to it).
  virtual bool wants_pointer() const { return false; }

  GameObject& game_object() const { return *owner_; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool is_active_and_enabled() const;
  bool started() const { return started_; }

  // Delayed calls of a described method by name, in scaled time.
  void invoke(std::string_view method, float seconds);
  void invoke_repeating(std::string_view method, float first, float interval);
  void cancel_invoke(std::string_view method);
  void cancel_invoke();
  bool is_invoking(std::string_view method) const;
  // Runs a routine owned by this component's object.
  void start_routine(Routine routine);

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneBuilder;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_sent_ = false;  // on_enable delivered and on_disable not yet
  bool start_queued_ = false;
  bool dead_ = false;            // destroyed; freed at the end of the frame
  bool registered_ = false;      // known to the engine
  bool in_frame_lists_ = false;  // in (or joining) the frame lists of its hooks
  uint64_t seq_ = 0;             // creation order, the file order of a scene
  const TypeInfo* info_ = nullptr;
};

}  // namespace kb

// Declares the type name and its registered type information.
#define KB_COMPONENT(Type)                                                  \
 public:                                                                    \
  static constexpr const char* kTypeName = #Type;                           \
  static const ::kb::TypeInfo& static_type() {                              \
    static const ::kb::TypeInfo& info = ::kb::TypeRegistry::require(#Type); \
    return info;                                                            \
  }                                                                         \
  const ::kb::TypeInfo& type() const override { return static_type(); }     \
                                                                            \
 private:
