#pragma once
// The save file: a persistent map from case-sensitive string keys to int32 or float32.
// Reads come from memory; writes are visible at once and reach the disk from a writer
// thread at the end of each frame, so the main thread never waits for the disk (in the
// browser, commits run on the main thread and the page stores the file; PrefStoreWriterWeb.cpp).
// Every member is called from the main thread; the writer thread is internal.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/Status.h"

namespace kb {

// Raised when the store cannot be used at all (another running copy holds the file,
// the folder cannot be written).
class PrefStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PrefStore {
 public:
  enum class Kind : int { Int = 0, Float = 1 };

  struct Entry {
    std::string key;
    Kind kind;
    double value;  // the int32 or float32 value, widened
  };

  // ":memory:" keeps nothing on disk. A file that is not a valid store is moved aside as
  // <path>.corrupt-<UTC time> (never deleted) and an empty store starts.
  explicit PrefStore(std::string path);
  ~PrefStore();  // hands over what is left and waits for the last commit

  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Absent keys read 0. A key stored with the other type reads 0 (one warning per key).
  int32_t get_int(std::string_view key) const;
  float get_float(std::string_view key) const;
  void set_int(std::string_view key, int32_t value);
  void set_float(std::string_view key, float value);

  std::optional<Kind> kind_of(std::string_view key) const;
  std::vector<Entry> dump() const;  // sorted by key

  // Hands the keys changed since the last call to the writer thread, as the writes of the given
  // frame. No change, no I/O.
  void end_frame(uint64_t frame = 0);
  // Waits until the writer has dealt with everything handed over so far: committed, or failed
  // and kept for a retry (see failed_commits).
  void flush();

  // Number of batches handed over / committed so far (committed <= handed). A batch counts as
  // committed once it and every batch before it are in the file.
  uint64_t handed_batches() const { return handed_; }
  uint64_t committed_batches() const { return committed_.load(); }
  // The last frame (as given to end_frame) whose writes, and every earlier frame's, are in the
  // file: what a kill at this moment would keep.
  uint64_t committed_frame() const;
  // Commit attempts the writer thread saw fail (disk full, I/O error). Failed writes are kept and
  // retried; they are lost only if the last attempt at close also fails.
  uint64_t failed_commits() const { return failed_.load(); }
  // Time the writer thread spent in successful commits (the disk work the main thread is spared).
  struct CommitStats {
    uint64_t commits = 0;
    uint64_t total_ns = 0;
    uint64_t max_ns = 0;
  };
  CommitStats commit_stats() const {
    return {commits_.load(), commit_total_ns_.load(), commit_max_ns_.load()};
  }
  const std::string& path() const { return path_; }
  // Where the corrupt file was moved, when one was found at open.
  const std::string& moved_aside_to() const { return moved_aside_; }

 private:
  struct Value {
    Kind kind = Kind::Int;
    int32_t i = 0;
    float f = 0.0f;
    bool dirty = false;  // changed since the last end_frame
  };
  struct Write {
    std::string key;
    Value value;
  };
  struct Batch {
    uint64_t seq;
    uint64_t frame;
    std::vector<Write> writes;
  };
  using Map = std::map<std::string, Value, std::less<>>;

  void lock_file();  // one per platform: PrefStoreLock*.cpp
  void open_database();
  // The load, in its steps: each fails when the file is not a valid store.
  Status try_load();
  Status check_header() const;
  void open_connection();
  Status check_integrity();
  Status check_schema(bool& empty);  // empty: no table at all
  Status load_rows();
  void move_aside(const std::string& reason);
  void create_schema();
  void set_value(std::string_view key, const Value& value);
  const Value* find_as(std::string_view key, Kind kind) const;
  bool commit(const Map& writes);
  void write_out(std::vector<Batch>& batches);
  bool has_unsaved() const;  // writes of failed commits wait for another attempt
  void report_unsaved() const;
  // Where commits run, one per platform (PrefStoreWriter*.cpp): a writer thread on the desktop,
  // the main thread in the browser.
  struct Writer;  // the platform's own state
  struct WriterDeleter {
    void operator()(Writer* w) const;
  };
  static const char* journal_mode();
  void start_writer();
  void hand_over(Batch batch);
  void stop_writer();  // after the last batch

  std::string path_;
  std::string moved_aside_;
  Map values_;
  std::vector<Map::iterator> dirty_;  // map nodes are stable, so iterators stay valid
  mutable std::unordered_set<std::string> warned_;
  uint64_t handed_ = 0;
  uint64_t last_frame_ = 0;

  struct Db;
  std::unique_ptr<Db> db_;
  int lock_fd_ = -1;

  std::unique_ptr<Writer, WriterDeleter> writer_;
  // Written by the writer, read by the main thread.
  std::atomic<uint64_t> committed_{0};
  // Batches handed over and perhaps not yet committed, oldest first, with their frames (main
  // thread): the frame before the oldest uncommitted one is the last frame wholly on disk.
  mutable std::deque<std::pair<uint64_t, uint64_t>> in_flight_;
  std::atomic<uint64_t> failed_{0};
  std::atomic<uint64_t> commits_{0};
  std::atomic<uint64_t> commit_total_ns_{0};
  std::atomic<uint64_t> commit_max_ns_{0};
};

}  // namespace kb
