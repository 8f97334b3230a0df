#pragma once
// Long runs of the real game, bounded for the test command and full through
// scripts/endurance.sh: the count comes from an environment variable.
#include <cstdlib>
#include <string>

namespace kbtest {

inline int count_from_env(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  int n = std::atoi(v);
  return n > 0 ? n : fallback;
}

}  // namespace kbtest
