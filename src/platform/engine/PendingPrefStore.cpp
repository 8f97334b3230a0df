// TEMPORARY placeholder so main links until the real implementation lands; the
// branch that implements this part deletes this file.
#include "platform/engine/PrefStore.h"
namespace kb {
struct PrefStore::Db {};
// Only the path is kept; no file is opened, so each store starts with no values.
PrefStore::PrefStore(std::string path) : path_(std::move(path)) {}
PrefStore::~PrefStore() {}
int32_t PrefStore::get_int(std::string_view key) const {
  auto it = values_.find(key);
  // A missing key and a key of the other kind both read 0, and neither read adds an entry.
  return it == values_.end() || it->second.kind != Kind::Int ? 0 : it->second.i;
}
float PrefStore::get_float(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() || it->second.kind != Kind::Float ? 0 : it->second.f;
}
// The whole entry is replaced, kind included: after set_int("a", 3) and set_float("a", 0.5f),
// get_int("a") gives 0.
void PrefStore::set_int(std::string_view key, int32_t v) { values_[std::string(key)] = {Kind::Int, v, 0}; }
void PrefStore::set_float(std::string_view key, float v) { values_[std::string(key)] = {Kind::Float, 0, v}; }
std::optional<PrefStore::Kind> PrefStore::kind_of(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  return it->second.kind;
}
std::vector<PrefStore::Entry> PrefStore::dump() const {
  std::vector<Entry> out;
  // A double holds every int32_t and every float exactly, so one field can carry either kind.
  for (auto& [k, v] : values_) out.push_back({k, v.kind, v.kind == Kind::Int ? double(v.i) : double(v.f)});
  return out;
}
void PrefStore::end_frame() {}
void PrefStore::flush() {}
}  // namespace kb
