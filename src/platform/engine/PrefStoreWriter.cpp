// The save file's writer thread: commits go to the disk off the main thread, so a slow commit
// (a WAL checkpoint) never costs a frame.
#include <chrono>

#include "platform/engine/PrefStore.h"

namespace kb {
namespace {
// While a commit keeps failing, the writer retries this often even without new changes.
constexpr auto kRetryInterval = std::chrono::seconds(1);
}  // namespace

const char* PrefStore::journal_mode() { return "wal"; }

void PrefStore::start_writer() { writer_ = std::thread(&PrefStore::writer_loop, this); }

void PrefStore::wake_writer() { wake_.notify_one(); }

void PrefStore::flush() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return processed_ >= handed_; });
}

void PrefStore::stop_writer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void PrefStore::writer_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto ready = [&] { return !queue_.empty() || stopping_; };
    if (!has_unsaved()) {
      wake_.wait(lock, ready);
    } else {
      wake_.wait_for(lock, kRetryInterval, ready);
    }
    std::vector<Batch> batches;
    batches.swap(queue_);
    bool stop = stopping_;
    lock.unlock();

    write_out(batches);

    lock.lock();
    if (!batches.empty()) processed_ = batches.back().seq;
    done_.notify_all();
    if (stop && queue_.empty()) break;
  }
  lock.unlock();
  report_unsaved();
}

}  // namespace kb
