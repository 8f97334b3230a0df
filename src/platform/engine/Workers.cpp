/*
 * Runs indexed loops and long jobs on real threads. Loop threads draw indices from one shared
 * atomic counter, while a job repeats its step on a thread of its own until that returns false.
 */
#include "platform/engine/Workers.h"

#include <atomic>
#include <vector>

namespace kb {

void for_each_index(size_t count, unsigned threads, const std::function<void(size_t)>& fn) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < count;) fn(i);
  };
  std::vector<std::thread> pool;
  // With 8 threads and 3 items t takes 1 and 2: two helpers beside the caller.
  for (unsigned t = 1; t < threads && t < count; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

struct Job::Work {
  std::thread thread;
  std::thread::id id;  // kept once the thread has ended
};

void Job::start(Step step) {
  join();
  work_ = std::make_shared<Work>();
  work_->thread = std::thread([step = std::move(step)] {
    while (step(0)) {
    }
  });
  work_->id = work_->thread.get_id();
}

void Job::join() {
  if (work_ && work_->thread.joinable()) work_->thread.join();
}

std::thread::id Job::thread_id() const { return work_ ? work_->id : std::thread::id(); }

}  // namespace kb
