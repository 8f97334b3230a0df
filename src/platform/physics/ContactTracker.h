#pragma once
// Begin detection for contact pairs: a pair begins when it touches in this step and was
// not in contact in the previous one. A pair stays in contact while it is held (within
// a small slop), so a resting contact that hovers around zero distance does not begin
// again and again.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kb {

class ContactTracker {
 public:
  static uint64_t key(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
  }
  // Pairs of this step in report order; touching[i] false means only held.
  // Returns the indices of the pairs that begin now, in order, each pair once.
  // The result stays valid until the next update.
  const std::vector<size_t>& update(const std::vector<uint64_t>& keys,
                                    const std::vector<bool>& touching);
  bool in_contact(uint64_t key) const;
  void clear() { previous_.clear(); }

 private:
  std::vector<uint64_t> previous_;  // sorted, unique
  std::vector<uint64_t> now_;
  std::vector<std::pair<uint64_t, size_t>> order_;
  std::vector<size_t> begins_;
};

}  // namespace kb
