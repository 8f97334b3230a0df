#!/usr/bin/env bash
# Runs the libFuzzer targets (fuzz/) on seed corpora made from the real content.
#   scripts/fuzz.sh                  every target for 1,000,000 executions (a long local run)
#   scripts/fuzz.sh --ci             every target for 60 s (what CI runs)
#   scripts/fuzz.sh --seconds S      every target for S seconds
#   scripts/fuzz.sh ... driver_line  only the targets named
# Fails on any crash, hang (an input taking more than 10 s) or sanitizer report; the input that
# caused it is left in build/fuzz/artifacts/<target>/, the logs in build/fuzz/run/<target>/.
# Prints executions, coverage and time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# The long run spreads each target's executions over KB_FUZZ_WORKERS processes (2) that share
# its corpus folder.
runs=1000000
seconds=
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --ci) seconds=60; shift ;;
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --runs) runs="${2:?--runs needs a number}"; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
workers=1
limit=(-max_total_time="$seconds")
if [ -z "$seconds" ]; then
  workers="${KB_FUZZ_WORKERS:-2}"
  limit=(-runs=$(( (runs + workers - 1) / workers )))
fi
[ ${#targets[@]} -gt 0 ] || targets=(driver_line scene_file level_file save_file)

"$root/scripts/deps.sh" fuzz
jobs="${KB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}"

out="$root/build/fuzz/corpus"
# Seeds are made afresh from what is in the repository now, so new scenes and levels join.
make_seeds() {
  local t="$1" seeds="$out/$1/seeds"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$out/$t/work" "$root/build/fuzz/artifacts/$t"
  case "$t" in
    driver_line)
      local n=0
      for f in tests/scenarios/*.jsonl; do
        while IFS= read -r line; do
          [ -n "$line" ] || continue
          printf '%s\n' "$line" > "$seeds/line$((n++))"
        done < "$f"
        split -l 4 -d -a 4 "$f" "$seeds/$(basename "$f" .jsonl)-"
      done ;;
    # The gameplay scenes are left to level_file: each load of theirs builds 71 levels.
    scene_file) cp content/scenes/*.json "$seeds/"; rm -f "$seeds"/{index,GamePlay,GamePlay2}.json ;;
    level_file) cp content/levels/level_*.json "$seeds/" ;;
    save_file)
      sqlite3 "$seeds/empty.sqlite3" \
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL);"
      sqlite3 "$seeds/rows.sqlite3" \
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL);
         INSERT INTO prefs VALUES('Coins',0,4000),('SoundYes',1,2.0),('OpenLevels',0,12),
           ('purchased1',0,1),('Color1',1,0.25),('odd',1,'text'),('big',1,1e300);"
      sqlite3 "$seeds/other.sqlite3" "CREATE TABLE t(a, b); INSERT INTO t VALUES(1, 2);"
      printf 'not a save file' > "$seeds/text"
      : > "$seeds/zero" ;;
  esac
}

status=0
run_target() {
  local t="$1" dir="$root/build/fuzz/run/$1"
  make_seeds "$t"
  rm -rf "$dir"
  mkdir -p "$dir"
  local start=$SECONDS rc=0 max_len=131072
  case "$t" in driver_line) max_len=4096 ;; save_file) max_len=65536 ;; esac
  local args=("$out/$t/work" "$out/$t/seeds" "${limit[@]}" -timeout=10 -rss_limit_mb=2048
    -max_len="$max_len" -dict="$root/fuzz/json.dict" -print_final_stats=1
    -artifact_prefix="$root/build/fuzz/artifacts/$t/")
  if [ "$workers" -gt 1 ]; then
    # Each worker logs to fuzz-<n>.log in the run folder.
    (cd "$dir" && "$root/build/fuzz/fuzz/fuzz_$t" "${args[@]}" -jobs="$workers" \
      -workers="$workers" >"$dir/main.log" 2>&1) || rc=$?
  else
    "$root/build/fuzz/fuzz/fuzz_$t" "${args[@]}" >"$dir/fuzz-0.log" 2>&1 || rc=$?
  fi
  local execs=0 cov=0 ft=0 n c f
  for log in "$dir"/fuzz-*.log; do
    n=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
    c=$(grep -aoE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
    f=${c##* }; c=${c#cov: }; c=${c%% *}
    execs=$((execs + ${n:-0}))
    [ "${c:-0}" -gt "$cov" ] && cov=$c
    [ "${f:-0}" -gt "$ft" ] && ft=$f
  done
  printf 'fuzz %-12s %s executions, cov: %s ft: %s (edges and features), %d s, %d worker(s), exit %d\n' \
    "$t" "$execs" "$cov" "$ft" $((SECONDS - start)) "$workers" "$rc"
  if [ "$rc" -ne 0 ]; then
    echo "fuzz $t failed; the end of its logs in $dir:"
    tail -n 40 "$dir"/*.log
  fi
  return "$rc"
}

# The targets run side by side, as many at once as there are jobs.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1" UBSAN_OPTIONS="print_stacktrace=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_target "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
