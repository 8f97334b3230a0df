#pragma once
// Long runs of the real game, bounded for the test command and full through
// scripts/endurance.sh: the count comes from an environment variable.
#include <cstdlib>
#include <string>

namespace kbtest {

// The address sanitizer's allocator keeps freed blocks in quarantine and grows its own caches,
// so resident memory says nothing about leaks in that build (LeakSanitizer does).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline int count_from_env(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  int n = std::atoi(v);
  return n > 0 ? n : fallback;
}

}  // namespace kbtest
