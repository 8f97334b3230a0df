// kerbside --replay FILE: the recording replayed headless as fast as it goes, or paced,
// or shown in a window with --watch; the outcome on stdout.
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include "app/Launch.h"
#include "app/Replay.h"
#include "app/WindowRunner.h"
#include "platform/engine/Application.h"

namespace kb::app {
namespace {

using Clock = std::chrono::steady_clock;

// Runs a replay's frames against the wall clock: `speed` recorded seconds a second, or
// with speed 0 as many as fit in `budget` seconds.
class ReplayPacer {
 public:
  ReplayPacer(Replay& replay, Engine& engine, double speed, uint64_t until, double budget)
      : replay_(replay), engine_(engine), speed_(speed), until_(until), budget_(budget) {}

  // Runs the frames due now; false once the replay is over.
  bool run_due() {
    if (done_) return false;
    auto now = Clock::now();
    if (!started_) {
      started_ = true;
      start_ = now;
      start_time_ = engine_.unscaled_time();
    }
    double elapsed = std::chrono::duration<double>(now - start_).count();
    for (;;) {
      if (speed_ > 0 && engine_.unscaled_time() - start_time_ >= elapsed * speed_) return true;
      if (replay_.frame() >= until_ || !replay_.next_frame()) {
        done_ = true;
        return false;
      }
      if (speed_ == 0 && std::chrono::duration<double>(Clock::now() - now).count() >= budget_)
        return true;
    }
  }

 private:
  Replay& replay_;
  Engine& engine_;
  double speed_;
  uint64_t until_;
  double budget_;
  bool started_ = false;
  bool done_ = false;
  Clock::time_point start_;
  double start_time_ = 0;
};

}  // namespace

int launch_replay(const LaunchOptions& o, const std::string& content_dir) {
  std::string error;
  auto replay = Replay::open(o.replay, content_dir, error);
  if (!replay) {
    std::fprintf(stderr, "kerbside: cannot replay: %s\n", error.c_str());
    return 1;
  }
  auto engine = replay->start(error);
  if (!error.empty()) {
    std::fprintf(stderr, "kerbside: cannot replay %s: its first scene does not build: %s\n",
                 o.replay.c_str(), error.c_str());
    return 1;
  }
  double speed = o.replay_speed >= 0 ? o.replay_speed : o.watch ? 1 : 0;
  uint64_t until =
      o.frames_given ? static_cast<uint64_t>(o.frames) : std::numeric_limits<uint64_t>::max();
  // A window shows a picture between batches of frames; headless runs need none.
  double budget = o.watch ? 1.0 / 60 : std::numeric_limits<double>::infinity();
  ReplayPacer pacer(*replay, *engine, speed, until, budget);
  auto t0 = Clock::now();
  if (o.watch) {
    WindowOptions wo;
    wo.replay = [&] { return pacer.run_due(); };
    wo.msaa = o.msaa;
    if (int code = run_window(*engine, wo); code != 0) return code;
  } else {
    while (pacer.run_due()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("%s\n", replay->summary().c_str());
  std::printf("%llu frames in %.3f s: %.0f frames a second\n",
              static_cast<unsigned long long>(replay->frames()), seconds,
              seconds > 0 ? static_cast<double>(replay->frames()) / seconds : 0.0);
  std::fflush(stdout);
  engine.reset();
  if (replay->difference()) return 3;
  return replay->error().empty() ? 0 : 1;
}

}  // namespace kb::app
