#!/usr/bin/env bash
# Builds the game (release) and plays it. Arguments go to the game, e.g.
#   scripts/play.sh --headless --drive --scene DriverTest
# Build output goes to stderr, so stdout carries only what the game prints.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/deps.sh" >&2
jobs="${KB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
(
  cd "$root"
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$jobs"
) >&2
# The game finds the content folder of the checkout it was built in.
exec "$root/build/release/kerbside" "$@"
