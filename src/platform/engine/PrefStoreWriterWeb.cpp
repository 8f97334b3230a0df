// The save file in the browser: one thread, so commits run on the main thread at the end of the
// frame that made the writes (a fraction of a millisecond in memory), and the page then copies
// the save folder into the browser's storage without blocking the frame.
#include "platform/engine/PageWeb.h"
#include "platform/engine/PrefStore.h"

namespace kb {

// Nothing waits between frames: no state of its own.
struct PrefStore::Writer {};

void PrefStore::WriterDeleter::operator()(Writer* w) const { delete w; }

// The page stores whole files: a write-ahead log would grow to megabytes between checkpoints
// and be copied on every flush, where the rollback journal is gone once a commit ends.
const char* PrefStore::journal_mode() { return "delete"; }

void PrefStore::start_writer() {}

void PrefStore::hand_over(Batch batch) {
  std::vector<Batch> batches;
  batches.push_back(std::move(batch));
  uint64_t committed_before = committed_.load();
  write_out(batches);
  if (committed_.load() != committed_before) page::sync_storage();
}

// Everything handed over is written already; a commit that failed is tried again.
void PrefStore::flush() {
  if (!has_unsaved()) return;
  std::vector<Batch> none;
  uint64_t committed_before = committed_.load();
  write_out(none);
  if (committed_.load() != committed_before) page::sync_storage();
}

void PrefStore::stop_writer() {
  flush();
  report_unsaved();
}

}  // namespace kb
