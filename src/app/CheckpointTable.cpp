/*
 * Keeps a map from object path to short hash. advance compares it with a full snapshot, brings it
 * up to date and returns the changes; apply plays such changes onto another table; differences
 * compares and alters nothing. Applying every result of advance in order, with its full flag,
 * gives the second table the same paths and hashes, provided no snapshot repeats a path.
 * path_bytes_ must follow each insertion and removal, since apply checks it against a limit.
 */
#include "app/CheckpointTable.h"

#include <algorithm>

namespace kb::app {

std::vector<TableChange> CheckpointTable::advance(const std::vector<ObjectState>& now, bool& full) {
  // Entries met in this call get the new number; those still carrying an older one afterwards are
  // missing from now and are removed below.
  ++epoch_;
  std::vector<TableChange> changes;
  size_t kept = 0;
  for (const ObjectState& o : now) {
    uint32_t h = short_hash(o.hash);
    auto [it, fresh] = entries_.try_emplace(o.path, Entry{h, epoch_});
    if (fresh) {
      path_bytes_ += o.path.size();
      changes.push_back({o.path, h});
      continue;
    }
    if (it->second.epoch == epoch_) continue;  // a repeated path counts once
    ++kept;
    it->second.epoch = epoch_;
    if (it->second.hash != h) {
      it->second.hash = h;
      changes.push_back({o.path, h});
    }
  }
  std::vector<std::string> gone;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.epoch == epoch_) {
      ++it;
      continue;
    }
    path_bytes_ -= it->first.size();
    gone.push_back(it->first);
    it = entries_.erase(it);
  }
  // After a scene change most of the table is gone: the whole new one is shorter.
  full = kept == 0 || gone.size() > kept;
  // If 4 of 10 old objects remain, 6 are gone and the full table is sent; at 5 and 5 the changes
  // are. An empty now also counts as full, with no changes, so apply just clears its table.
  if (full) {
    changes.clear();
    for (const ObjectState& o : now) changes.push_back({o.path, short_hash(o.hash)});
    return changes;
  }
  // The map's iteration order is unspecified; sorting makes the list of removals the same on each
  // run.
  std::sort(gone.begin(), gone.end());
  for (std::string& path : gone) changes.push_back({std::move(path), std::nullopt});
  return changes;
}

std::string CheckpointTable::apply(const std::vector<TableChange>& changes, bool full) {
  if (full) {
    entries_.clear();
    path_bytes_ = 0;
  }
  for (const TableChange& c : changes) {
    if (!c.hash) {
      if (auto it = entries_.find(c.path); it != entries_.end()) {
        path_bytes_ -= it->first.size();
        entries_.erase(it);
      }
      continue;
    }
    auto [it, fresh] = entries_.try_emplace(c.path, Entry{*c.hash, 0});
    if (!fresh) {
      it->second.hash = *c.hash;
      continue;
    }
    path_bytes_ += c.path.size();
    // Tested after the insertion, so on an error the table keeps what was applied so far,
    // including the entry that crossed the limit.
    if (entries_.size() > kMaxObjects || path_bytes_ > kMaxPathBytes)
      return "its checkpoints name more objects than a recording may hold";
  }
  return {};
}

std::vector<std::string> CheckpointTable::differences(const std::vector<ObjectState>& now) const {
  std::vector<std::string> out;
  // The keys are views into the paths of now, which outlives this map.
  std::unordered_map<std::string_view, bool> present;
  for (const ObjectState& o : now) {
    present[o.path] = true;
    auto it = entries_.find(o.path);
    if (it == entries_.end() || it->second.hash != short_hash(o.hash)) out.push_back(o.path);
  }
  std::vector<std::string> only_here;
  for (auto& [path, e] : entries_)
    if (!present.count(path)) only_here.push_back(path);
  std::sort(only_here.begin(), only_here.end());
  out.insert(out.end(), only_here.begin(), only_here.end());
  return out;
}

}  // namespace kb::app
