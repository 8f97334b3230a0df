#include "platform/tween/Tween.h"

// tweeny's headers use the fixed-width integer types without including them.
#include <tweeny/tweeny.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"

namespace kb::tween {
namespace {

struct Running {
  uint64_t id;
  Ref<Image> image;
  tweeny::tween<float> curve;
  float seconds = 0;
  double elapsed = 0;
  bool has_action = false;
  Ref<Component> owner = {};
  std::function<void()> action = {};
  bool finished = false;
};

struct State {
  std::vector<Running> running;
  uint64_t next_id = 1;
};

State& state() {
  static State s;
  return s;
}

Running* find(uint64_t id) {
  for (auto& r : state().running)
    if (r.id == id && !r.finished) return &r;
  return nullptr;
}

}  // namespace

Handle& Handle::on_complete(Component& owner, std::function<void()> fn) {
  if (Running* r = find(id_)) {
    r->has_action = true;
    r->owner = Ref<Component>(&owner);
    r->action = std::move(fn);
  }
  return *this;
}

bool Handle::running() const { return find(id_) != nullptr; }

void Handle::kill() {
  if (Running* r = find(id_)) r->finished = true;
}

Handle fill_amount(Image& image, float to, float seconds) {
  State& s = state();
  // tweeny counts in whole milliseconds of at most 65,535; advance() seeks fractions of the
  // whole tween instead, so any duration works and no time is lost to rounding.
  Running r{s.next_id++, Ref<Image>(&image), tweeny::from(image.fill_amount).to(to).during(1000),
            seconds};
  s.running.push_back(std::move(r));
  return Handle(s.running.back().id);
}

size_t running_count() {
  size_t n = 0;
  for (auto& r : state().running) n += !r.finished;
  return n;
}

void advance(float dt) {
  State& s = state();
  // Tweens made by a completion action start with the next frame.
  const size_t count = s.running.size();
  std::vector<std::pair<Ref<Component>, std::function<void()>>> done;
  for (size_t i = 0; i < count; ++i) {
    Running& r = s.running[i];
    if (r.finished) continue;
    Image* image = r.image.get();
    if (!image) {
      r.finished = true;
      continue;
    }
    r.elapsed += dt;
    bool complete = r.seconds <= 0 || r.elapsed >= r.seconds;
    float p = complete ? 1.0f : static_cast<float>(r.elapsed / r.seconds);
    image->fill_amount = r.curve.seek(p);
    if (complete) {
      r.finished = true;
      if (r.has_action) done.emplace_back(r.owner, std::move(r.action));
    }
  }
  s.running.erase(std::remove_if(s.running.begin(), s.running.end(),
                                 [](const Running& r) { return r.finished; }),
                  s.running.end());
  // Actions run after the list is settled, so they may start or kill tweens.
  for (auto& [owner, fn] : done)
    if (owner && fn) fn();
}

void install(Engine& engine) {
  engine.add_frame_hook(FramePhase::AfterDelayed, [&engine] { advance(engine.delta_time()); });
}

void clear() { state() = State{}; }

}  // namespace kb::tween
