#pragma once
// Work the desktop hands to other threads, one file per platform (Workers*.cpp). The web build
// has a single thread: it does the same work on it, in place or between frames.
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace kb {

// Calls fn(i) for every i below count on up to `threads` threads, the caller's among them, and
// returns once every call has returned.
void for_each_index(size_t count, unsigned threads, const std::function<void(size_t)>& fn);

// Work that runs beside the frames until it ends by itself: on a thread of its own, or on the
// web in slices at the start of frames, so that no frame waits long for it.
class Job {
 public:
  // Does the next piece within about budget_ms (0: no limit) and returns true while pieces are
  // left.
  using Step = std::function<bool(double budget_ms)>;
  struct Work;  // the platform's own

  Job() = default;
  ~Job() { join(); }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  void start(Step step);
  // Returns once the work has ended (on the web by doing what is left of it now).
  void join();
  // The thread the work runs on.
  std::thread::id thread_id() const;

 private:
  std::shared_ptr<Work> work_;
};

}  // namespace kb
