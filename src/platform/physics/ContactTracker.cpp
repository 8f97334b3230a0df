#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

namespace kb {

const std::vector<size_t>& ContactTracker::update(const std::vector<uint64_t>& keys,
                                                  const std::vector<bool>& touching) {
  // One pair can be reported by several manifolds; it touches when any of them does.
  std::vector<std::pair<uint64_t, size_t>>& order = order_;
  order.clear();
  for (size_t i = 0; i < keys.size(); ++i) order.emplace_back(keys[i], i);
  std::sort(order.begin(), order.end());

  std::vector<size_t>& begins = begins_;
  std::vector<uint64_t>& now = now_;
  begins.clear();
  now.clear();
  for (size_t g = 0; g < order.size();) {
    uint64_t k = order[g].first;
    size_t first_touch = SIZE_MAX;
    size_t e = g;
    for (; e < order.size() && order[e].first == k; ++e)
      if (touching[order[e].second]) first_touch = std::min(first_touch, order[e].second);
    if (first_touch != SIZE_MAX && !std::binary_search(previous_.begin(), previous_.end(), k))
      begins.push_back(first_touch);
    now.push_back(k);
    g = e;
  }
  std::sort(begins.begin(), begins.end());
  previous_.swap(now);
  return begins;
}

bool ContactTracker::in_contact(uint64_t key) const {
  return std::binary_search(previous_.begin(), previous_.end(), key);
}

}  // namespace kb
