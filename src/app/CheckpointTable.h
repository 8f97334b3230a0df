#pragma once
// The object table of a recording's checkpoints: a short hash per object path. A
// file holds the first table in full and later ones as the changes since the one
// before, so objects that stand still cost nothing after their first checkpoint.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/StateHash.h"

namespace kb::app {

struct TableChange {
  std::string path;
  std::optional<uint32_t> hash;  // none: the object is gone
};

// The short hash a table keeps of an object's state.
inline uint32_t short_hash(uint64_t h) { return static_cast<uint32_t>(h ^ (h >> 32)); }

class CheckpointTable {
 public:
  // What turns this table into `now`; the table becomes `now`. full is set when the
  // changes are the whole table (the first one, or when most objects went).
  std::vector<TableChange> advance(const std::vector<ObjectState>& now, bool& full);
  // Applies changes read from a file. Returns the error when the table would grow past
  // what a recording may hold.
  std::string apply(const std::vector<TableChange>& changes, bool full);
  // Paths whose state differs between `now` and this table: now's order first, then
  // those only this table holds (sorted).
  std::vector<std::string> differences(const std::vector<ObjectState>& now) const;
  size_t size() const { return entries_.size(); }

  static constexpr size_t kMaxObjects = 2'000'000;
  static constexpr size_t kMaxPathBytes = 64u << 20;

 private:
  struct Entry {
    uint32_t hash;
    uint32_t epoch;
  };
  std::unordered_map<std::string, Entry> entries_;
  uint32_t epoch_ = 0;
  size_t path_bytes_ = 0;
};

}  // namespace kb::app
