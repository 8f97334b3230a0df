#!/usr/bin/env bash
# Builds the tests that use threads with the thread sanitizer and runs them: the save file's
# writer and include prefetch (engine), background loading of the real gameplay scene (app),
# the ad networks' event thread (adnet, ads). Fails on any test failure or race report.
# Usage: scripts/tsan.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
folders=(engine adnet ads app)
# Of the whole-game tests only the background load uses threads.
declare -A filter=([app]="BackgroundLoad.*")
"$root/scripts/deps.sh" tsan
jobs="${KB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
cmake --preset tsan
cmake --build --preset tsan -j"$jobs" --target "${folders[@]/#/test_}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
status=0
for f in "${folders[@]}"; do
  echo "== tsan: test_$f"
  "build/tsan/tests/test_$f" --gtest_brief=1 --gtest_filter="${filter[$f]:-*}" || status=1
done
exit $status
