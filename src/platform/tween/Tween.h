#pragma once
// kb_tween: animating UI values over game time. It uses the engine only; the front end
// uses it.
//
// Tweens of UI values over scaled game time, on tweeny: a tween animates a UI image's fill
// amount from its value when the tween is made to an end value over a duration (linear,
// no delay) and may run an action once when it completes. Tweens advance in step 7 of the frame,
// after the delayed calls; a tween whose image or owner is gone is dropped without its
// action.
#include <cstdint>
#include <functional>

namespace kb {
class Component;
class Engine;
class Image;
}  // namespace kb

namespace kb::tween {

class Handle {
 public:
  Handle() = default;
  explicit Handle(uint64_t id) : id_(id) {}
  // Runs fn once when the tween completes, while owner lives (its scene has not gone).
  Handle& on_complete(Component& owner, std::function<void()> fn);
  // Still running.
  bool running() const;
  // Stops it where it is, without its action.
  void kill();
  uint64_t id() const { return id_; }

 private:
  uint64_t id_ = 0;
};

// Animates image's fill amount from its current value to `to` over `seconds` of scaled
// time. A duration of 0 or less completes at the next step.
Handle fill_amount(Image& image, float to, float seconds);

// Tweens running now (tests).
size_t running_count();

// Advances every tween by the frame's scaled time; the engine's frame hook calls it.
void advance(float dt);
// Hooks the tweens into an engine's frame.
void install(Engine& engine);
// Drops every tween (an engine's reset between tests).
void clear();

}  // namespace kb::tween
