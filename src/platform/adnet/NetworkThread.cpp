/*
 * Runs batches of jobs on one worker thread while the caller waits, with one mutex guarding the
 * job list and both flags.
 */
#include "platform/adnet/NetworkThread.h"

namespace kb::adnet {

NetworkThread::NetworkThread() {
  thread_ = std::thread([this] { loop(); });
  id_ = thread_.get_id();
}

NetworkThread::~NetworkThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// A job must not call this itself: it would wait for busy_, which only its own thread can clear.
void NetworkThread::run(std::vector<std::function<void()>> jobs) {
  if (jobs.empty()) return;
  std::unique_lock lock(mutex_);
  jobs_ = std::move(jobs);
  busy_ = true;
  wake_.notify_all();
  done_.wait(lock, [this] { return !busy_; });
}

void NetworkThread::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return busy_ || stopping_; });
    if (busy_) {
      auto jobs = std::move(jobs_);
      jobs_.clear();
      lock.unlock();
      for (auto& job : jobs) job();
      lock.lock();
      busy_ = false;
      done_.notify_all();
      continue;
    }
    // Checked after busy_, so a batch already handed over still runs before the thread ends.
    if (stopping_) return;
  }
}

}  // namespace kb::adnet
