#pragma once
// Work the desktop hands to other threads, one file per platform (Workers*.cpp). The web build
// has a single thread and does the same work on it, in place.
#include <cstddef>
#include <functional>
#include <thread>

namespace kb {

// Calls fn(i) for every i below count on up to `threads` threads, the caller's among them, and
// returns once every call has returned.
void for_each_index(size_t count, unsigned threads, const std::function<void(size_t)>& fn);

// A piece of work that runs beside the frames until it ends by itself.
class Job {
 public:
  Job() = default;
  ~Job() { join(); }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  void start(std::function<void()> work);
  // Waits until the work has ended (at once when it never started).
  void join();
  // The thread the work ran on.
  std::thread::id thread_id() const { return id_; }

 private:
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace kb
