#pragma once
// The primary network's own thread: it raises the network's events. The simulation
// hands it the events that are due and waits until they are raised, so a headless run
// sees them at the same frame every time.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kb::adnet {

class NetworkThread {
 public:
  NetworkThread();
  ~NetworkThread();
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;

  // Runs the jobs on the thread in order; returns once the last one has run.
  void run(std::vector<std::function<void()>> jobs);
  std::thread::id id() const { return id_; }

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace kb::adnet
