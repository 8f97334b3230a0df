#pragma once
// Stored numbers used as indexes are range-checked: a level below 0 plays level 0, one past
// the last plays the last; a vehicle outside the list uses vehicle 0.
#include <cstdint>
#include <limits>

namespace levels {

inline int clamp_level(int32_t stored, int count) {
  if (count <= 0 || stored < 0) return 0;
  return stored >= count ? count - 1 : stored;
}

inline int vehicle_index(int32_t stored, int count) {
  return stored >= 0 && stored < count ? stored : 0;
}

// Coin sums saturate instead of wrapping.
inline int32_t add_coins(int32_t a, int64_t b) {
  int64_t s = static_cast<int64_t>(a) + b;
  if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}

}  // namespace levels
