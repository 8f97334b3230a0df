#!/usr/bin/env bash
# Builds and runs every test.
# Usage: scripts/test.sh [--preset release|debug|asan|tsan|fuzz] [ctest args...]
# Exits non-zero when the build or any test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

preset=release
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) preset="${2:?--preset needs a name}"; shift 2 ;;
    --preset=*) preset="${1#--preset=}"; shift ;;
    *) extra+=("$1"); shift ;;
  esac
done

"$root/scripts/deps.sh" "$preset"
jobs="${KB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
cmake --preset "$preset"
cmake --build --preset "$preset" -j"$jobs"
ctest --preset "$preset" -j"$jobs" "${extra[@]}"
