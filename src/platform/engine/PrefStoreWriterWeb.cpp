// The save file in the browser: one thread, so commits run on the main thread at the end of the
// frame that made the writes (a fraction of a millisecond in memory), and the page then copies
// the save folder into the browser's storage without blocking the frame.
#include "platform/engine/PageWeb.h"
#include "platform/engine/PrefStore.h"

namespace kb {

// The page stores whole files: a write-ahead log would grow to megabytes between checkpoints
// and be copied on every flush, where the rollback journal is gone once a commit ends.
const char* PrefStore::journal_mode() { return "delete"; }

void PrefStore::start_writer() {}

void PrefStore::wake_writer() {
  std::vector<Batch> batches;
  batches.swap(queue_);
  uint64_t committed_before = committed_.load();
  write_out(batches);
  if (!batches.empty()) processed_ = batches.back().seq;
  if (committed_.load() != committed_before) page::sync_storage();
}

// Everything handed over is written already; a commit that failed is tried again.
void PrefStore::flush() {
  if (has_unsaved()) wake_writer();
}

void PrefStore::stop_writer() {
  flush();
  report_unsaved();
}

}  // namespace kb
