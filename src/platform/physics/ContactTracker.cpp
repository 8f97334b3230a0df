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

  begins_.clear();
  next_.clear();
  // Merge the sorted reports with the sorted contacts of the last step.
  auto old = contacts_.begin();
  // A contact not reported this step lasts until it has gone kApartSteps steps unreported.
  auto carry = [&](const Contact& c) {
    if (c.unreported + 1 < kApartSteps) next_.push_back({c.key, c.unreported + 1});
  };
  for (size_t g = 0; g < order.size();) {
    uint64_t k = order[g].first;
    size_t first_touch = SIZE_MAX;
    size_t e = g;
    for (; e < order.size() && order[e].first == k; ++e)
      if (touching[order[e].second]) first_touch = std::min(first_touch, order[e].second);
    g = e;
    for (; old != contacts_.end() && old->key < k; ++old) carry(*old);
    bool known = old != contacts_.end() && old->key == k;
    if (known) {
      ++old;
      next_.push_back({k, 0});
    } else if (first_touch != SIZE_MAX) {
      begins_.push_back(first_touch);
      next_.push_back({k, 0});
    }
    // Held only and not in contact: not a contact yet; it begins once it touches.
  }
  for (; old != contacts_.end(); ++old) carry(*old);
  std::sort(begins_.begin(), begins_.end());
  contacts_.swap(next_);
  return begins_;
}

bool ContactTracker::in_contact(uint64_t key) const {
  auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                             [](const Contact& c, uint64_t k) { return c.key < k; });
  return it != contacts_.end() && it->key == key;
}

}  // namespace kb
