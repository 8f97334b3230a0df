#pragma once
// Coin arithmetic on the stored balance: sums saturate at the int32 limits instead of
// wrapping, so a huge reward never turns the balance negative.
#include <cstdint>
#include <limits>

namespace kb::coins {

inline int32_t add(int32_t balance, int64_t amount) {
  int64_t s = static_cast<int64_t>(balance) + amount;
  if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}

}  // namespace kb::coins
