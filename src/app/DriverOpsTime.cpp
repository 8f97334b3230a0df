// Ops that advance or read time: step, run, wait, time.
#include <cmath>

#include "app/DriverOps.h"
#include "platform/engine/Engine.h"

namespace kb::app {
namespace {

json step(const json& args) {
  int64_t frames = int_arg(args, "frames", 1);
  if (frames < 0) throw DriverError("\"frames\" must not be negative");
  if (frames > kMaxCommandFrames)
    throw DriverError("\"frames\" must be at most " + std::to_string(kMaxCommandFrames));
  float dt = dt_arg(args);
  Engine& e = engine();
  for (int64_t i = 0; i < frames; ++i) e.frame(dt);
  return frame_answer();
}

// Frames of dt that cover the given unscaled seconds.
json run(const json& args) {
  double seconds = number_arg(args, "seconds");
  float dt = dt_arg(args);
  int64_t frames = frames_for(seconds, dt, "seconds");
  Engine& e = engine();
  for (int64_t i = 0; i < frames; ++i) e.frame(dt);
  return frame_answer();
}

// Steps until the object is (in)active in the hierarchy. Waiting for inactive is also
// met when the object is gone.
json wait(const json& args) {
  std::string path = string_arg(args, "path");
  bool want_active = bool_arg(args, "active", true);
  double max_seconds = number_arg(args, "max_seconds", 10.0);
  float dt = dt_arg(args);
  frames_for(max_seconds, dt, "max_seconds");  // refuses a wait past the bounds up front
  Engine& e = engine();
  auto met = [&] {
    GameObject* o = e.find(path);
    return want_active ? (o && o->active()) : (!o || !o->active());
  };
  double waited = 0;
  int64_t frames = 0;
  while (!met()) {
    if (waited >= max_seconds - 1e-9)
      throw DriverError("timed out after " + json(seconds_answer(waited)).dump() +
                        " s waiting for \"" + path + "\" to be " +
                        (want_active ? "active" : "inactive"));
    e.frame(dt);
    ++frames;
    waited = static_cast<double>(frames) * dt;
  }
  json out = frame_answer();
  out["seconds"] = seconds_answer(waited);
  return out;
}

json time(const json&) {
  Engine& e = engine();
  return {{"frame", e.frame_count()},
          {"time", seconds_answer(e.time())},
          {"unscaled_time", seconds_answer(e.unscaled_time())},
          {"time_scale", clean(e.time_scale())}};
}

}  // namespace

void add_time_ops() {
  add_driver_op("step", step);
  add_driver_op("run", run);
  add_driver_op("wait", wait);
  add_driver_op("time", time);
}

}  // namespace kb::app
