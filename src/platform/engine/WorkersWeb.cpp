// One thread in the page: work is done where it is handed over, or in slices at the start of the
// next frames (with the events other threads would post), a few milliseconds a frame.
#include <chrono>

#include "platform/engine/Engine.h"
#include "platform/engine/Workers.h"

namespace kb {
namespace {
// Of a 16.7 ms frame, what a background job may take.
constexpr double kSliceMs = 6;
}  // namespace

void for_each_index(size_t count, unsigned, const std::function<void(size_t)>& fn) {
  for (size_t i = 0; i < count; ++i) fn(i);
}

struct Job::Work {
  Step step;
  bool done = false;
  std::thread::id thread;

  // Runs pieces for one slice, then leaves the rest for the next frame.
  static void slice(const std::shared_ptr<Work>& work) {
    if (work->done) return;
    auto start = std::chrono::steady_clock::now();
    for (double left = kSliceMs; left > 0;) {
      if (!work->step(left)) {
        work->done = true;
        return;
      }
      left = kSliceMs -
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
    }
    engine().post([work] { slice(work); });
  }
};

void Job::start(Step step) {
  join();
  work_ = std::make_shared<Work>();
  work_->step = std::move(step);
  work_->thread = std::this_thread::get_id();
  if (Engine::exists()) {
    engine().post([work = work_] { Work::slice(work); });
  } else {
    join();
  }
}

void Job::join() {
  if (!work_ || work_->done) return;
  while (work_->step(0)) {
  }
  work_->done = true;
}

std::thread::id Job::thread_id() const { return work_ ? work_->thread : std::thread::id(); }

}  // namespace kb
