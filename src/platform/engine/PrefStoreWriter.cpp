// The save file's writer thread: commits go to the disk off the main thread, so a slow commit
// (a WAL checkpoint) never costs a frame.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/engine/PrefStore.h"

namespace kb {
namespace {
// While a commit keeps failing, the writer retries this often even without new changes.
constexpr auto kRetryInterval = std::chrono::seconds(1);
}  // namespace

// Shared by the main thread and the writer thread, under the mutex.
struct PrefStore::Writer {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  std::vector<Batch> queue;
  uint64_t processed = 0;  // last batch the writer has attempted
  bool stopping = false;
  std::thread thread;
};

void PrefStore::WriterDeleter::operator()(Writer* w) const { delete w; }

const char* PrefStore::journal_mode() { return "wal"; }

void PrefStore::start_writer() {
  writer_.reset(new Writer);
  Writer& w = *writer_;
  w.thread = std::thread([this, &w] {
    std::unique_lock lock(w.mutex);
    for (;;) {
      auto ready = [&] { return !w.queue.empty() || w.stopping; };
      if (!has_unsaved()) {
        w.wake.wait(lock, ready);
      } else {
        w.wake.wait_for(lock, kRetryInterval, ready);
      }
      std::vector<Batch> batches;
      batches.swap(w.queue);
      bool stop = w.stopping;
      lock.unlock();

      write_out(batches);

      lock.lock();
      if (!batches.empty()) w.processed = batches.back().seq;
      w.done.notify_all();
      if (stop && w.queue.empty()) break;
    }
    lock.unlock();
    report_unsaved();
  });
}

void PrefStore::hand_over(Batch batch) {
  {
    std::lock_guard lock(writer_->mutex);
    writer_->queue.push_back(std::move(batch));
  }
  writer_->wake.notify_one();
}

void PrefStore::flush() {
  std::unique_lock lock(writer_->mutex);
  writer_->done.wait(lock, [&] { return writer_->processed >= handed_; });
}

void PrefStore::stop_writer() {
  {
    std::lock_guard lock(writer_->mutex);
    writer_->stopping = true;
  }
  writer_->wake.notify_one();
  writer_->thread.join();
}

}  // namespace kb
