#pragma once
// Routines: C++20 coroutines run by the engine on the main thread.
//   Routine Alert() { show(); co_await wait_seconds(2); hide(); }
//   start_routine(Alert());
// Waits are in scaled time, so they stand still while the time scale is 0. A routine
// stops when its object is deactivated or destroyed.
#include <coroutine>
#include <exception>
#include <utility>

namespace kb {

class Routine {
 public:
  struct promise_type {
    double wake_time = 0;  // scaled time at which the routine resumes
    bool next_frame = false;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

 private:
  std::coroutine_handle<promise_type> handle_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

// Resume after this many seconds of scaled time.
inline WaitSeconds wait_seconds(float s) { return {s}; }

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().next_frame = true;
  }
  void await_resume() const noexcept {}
};
inline WaitNextFrame next_frame() { return {}; }

}  // namespace kb
