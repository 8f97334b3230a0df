#pragma once
// The save file: a persistent map from case-sensitive string keys to int32 or float32.
// Reads come from memory; writes are visible at once and reach the disk from a writer
// thread at the end of each frame, so the main thread never waits for the disk.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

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
  ~PrefStore();  // waits for the last commit

  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Absent keys read 0. A key stored with the other type reads 0 (one warning per key).
  int32_t get_int(std::string_view key) const;
  float get_float(std::string_view key) const;
  void set_int(std::string_view key, int32_t value);
  void set_float(std::string_view key, float value);

  std::optional<Kind> kind_of(std::string_view key) const;
  std::vector<Entry> dump() const;  // sorted by key

  // Hands the keys changed since the last call to the writer thread. No change, no I/O.
  void end_frame();
  // Waits until everything handed over so far is committed.
  void flush();

  // Number of batches handed over / committed so far (committed <= handed).
  uint64_t handed_batches() const { return handed_; }
  uint64_t committed_batches() const { return committed_.load(); }
  const std::string& path() const { return path_; }
  // Where the corrupt file was moved, when one was found at open.
  const std::string& moved_aside_to() const { return moved_aside_; }

 private:
  struct Value {
    Kind kind;
    int32_t i = 0;
    float f = 0.0f;
  };
  struct Write {
    std::string key;
    Value value;
  };

  void open_database();
  void writer_loop();
  void commit(const std::vector<Write>& batch);

  std::string path_;
  std::string moved_aside_;
  std::map<std::string, Value, std::less<>> values_;
  std::unordered_set<std::string> dirty_;
  mutable std::unordered_set<std::string> warned_;
  uint64_t handed_ = 0;

  struct Db;
  std::unique_ptr<Db> db_;
  int lock_fd_ = -1;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::vector<Write>> queue_;
  bool stopping_ = false;
  std::atomic<uint64_t> committed_{0};
  std::thread writer_;
};

}  // namespace kb
