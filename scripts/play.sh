#!/usr/bin/env bash
# Builds the game (release) and plays it. Arguments go to the game, e.g.
#   scripts/play.sh --headless --drive --scene DriverTest
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/deps.sh"
jobs="${KB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
exec "$root/build/release/kerbside" --content "$root/content" "$@"
