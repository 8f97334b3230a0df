#!/usr/bin/env bash
# Builds the release preset and runs the performance suite: every benchmark program in
# bench/, repeated, with the repetitions of different benchmarks interleaved; then the table
# of bench/targets.csv (one row per figure: median, min, max, unit, target, pass), printed
# and written to bench/results/<machine>.csv. Not part of CI's pass or fail.
# Usage: scripts/bench.sh [--repetitions N] [--filter REGEX] [--no-build]
#   --filter runs only the benchmarks whose names match (Google Benchmark's filter).
#   KB_MACHINE names the results file (default: the host name).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

repetitions=5
filter=""
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --repetitions) repetitions="${2:?--repetitions needs a number}"; shift 2 ;;
    --filter) filter="${2:?--filter needs a pattern}"; shift 2 ;;
    --no-build) build=0; shift ;;
    *) echo "bench.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

if [ "$build" = 1 ]; then
  "$root/scripts/deps.sh"
  jobs="${KB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
  cmake --preset release
  cmake --build --preset release -j"$jobs"
fi

machine="${KB_MACHINE:-$(hostname -s 2>/dev/null || hostname)}"
out="$root/bench/results"
raw="$(mktemp -d)"
trap 'rm -rf "$raw"' EXIT
mkdir -p "$out"

args=(--benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true
      --benchmark_format=json)
[ -n "$filter" ] && args+=(--benchmark_filter="$filter")
# The window process's memory is measured in a real window: on a virtual display when
# there is no display.
on_display=()
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  on_display=(env SDL_VIDEODRIVER=x11 xvfb-run -a)
fi
for program in "$root"/build/release/bench/bench_*; do
  [ -x "$program" ] || continue
  name="$(basename "$program")"
  wrap=()
  [ "$name" = bench_window_memory_bench ] && wrap=("${on_display[@]}")
  echo "running $name" >&2
  # A program that fails leaves its figures "not run" rather than stopping the suite.
  "${wrap[@]}" "$program" "${args[@]}" >"$raw/$name.json" 2>"$raw/$name.log" ||
    echo "  $name failed; see its output: $(tail -n 3 "$raw/$name.log")" >&2
done

python3 "$root/bench/report.py" --targets "$root/bench/targets.csv" \
  --out "$out/$machine.csv" "$raw"/*.json
echo "written: bench/results/$machine.csv" >&2
