#!/usr/bin/env bash
# The long runs in full: 1,000 SIGKILLs of the game and 1,000 level loads (the test command runs
# a bounded part of each). Builds the release preset first. Usage: scripts/endurance.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh"
jobs="${KB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
cmake --preset release
cmake --build --preset release -j"$jobs" --target test_endurance kerbside
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
KB_KILLS="${KB_KILLS:-1000}" KB_SOAK_LOADS="${KB_SOAK_LOADS:-1000}" build/release/tests/test_endurance
