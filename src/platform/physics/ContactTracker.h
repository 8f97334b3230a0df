#pragma once
// Begin detection for contact pairs. A pair begins when it touches while out of contact.
// It stays in contact while it is reported (touching, or held within a small slop) and
// ends only once it has gone unreported for kApartSteps steps in a row, so one touch is
// one contact: a car scraping along a wall, whose body rocks off it and back, or a
// resting contact that hovers around zero distance, does not begin again and again.
// A pair that has been apart that long begins anew (a bounce, a second hit).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kb {

class ContactTracker {
 public:
  // Steps apart that end a contact (0.2 s at 50 steps a second): longer than the body
  // of a car scraping a wall rocks off it, shorter than backing off and hitting again.
  static constexpr int kApartSteps = 10;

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
  void clear() { contacts_.clear(); }

 private:
  struct Contact {
    uint64_t key;
    int unreported;  // steps since the pair was last reported
  };
  std::vector<Contact> contacts_;  // sorted by key, unique
  std::vector<Contact> next_;
  std::vector<std::pair<uint64_t, size_t>> order_;
  std::vector<size_t> begins_;
};

}  // namespace kb
