#!/usr/bin/env bash
# Runs every fuzz target (or those named) with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, each for a given time, and prints executions and findings per target.
#
#   scripts/fuzz.sh [--seconds N | --runs N] [--jobs J] [target ...]
#
# --seconds: how long each target runs (default 60); --runs: how many inputs each target tries
# instead (the long runs use --runs 10000000); --jobs: targets run side by side.
#
# Each target starts from its committed corpus (fuzz/corpus/<target>) and grows a working corpus
# under build/fuzz/work/<target>; the committed corpus is not touched. A finding (a crash, a failed
# property, a sanitizer report, a leak or a timeout) is saved under build/fuzz/findings/<target>/:
# fix it, then copy the input into fuzz/corpus/<target>/ so that CI replays it from then on.
# Exits non-zero when any target had a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

# Leaks of the engine's JavaScript library (which the emitter target runs) are its own.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
scripts/install-deps.sh --fuzz
mkdir -p build
if ! { cmake --preset fuzz && cmake --build --preset fuzz; } >build/fuzz-build.log 2>&1; then
  tail -40 build/fuzz-build.log >&2
  echo "fuzz.sh: the build failed (build/fuzz-build.log)" >&2
  exit 2
fi

if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

run_one() {
  local t="$1" work="build/fuzz/work/$1" findings="build/fuzz/findings/$1" log="build/fuzz/logs/$1.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  local limit=(-max_total_time="$seconds")
  if [ -n "$runs" ]; then limit=(-runs="$runs"); fi
  # The engine's JavaScript library frees on its own time, so every input of the emitter target would
  # look like a leak and be checked (some fifty inputs a second): leaks are the corpus replay's to
  # find there (under ASan, in the test command).
  if [ "$t" = emitters ]; then limit+=(-detect_leaks=0); fi
  set +e
  "build/fuzz/fuzz/fuzz_$t" "$work" "fuzz/corpus/$t" "${limit[@]}" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1
  set -e
}

printf '%-16s %14s %12s %10s %9s\n' target executions 'execs/s' corpus findings
status=0
for t in "${targets[@]}"; do
  if [ ! -x "build/fuzz/fuzz/fuzz_$t" ]; then echo "fuzz.sh: no target $t" >&2; exit 2; fi
  rm -f "build/fuzz/findings/$t"/* 2>/dev/null || true
  if [ "$jobs" -gt 1 ]; then
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$t" &
  else
    run_one "$t"
  fi
done
wait || true

for t in "${targets[@]}"; do
  log="build/fuzz/logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  corpus=$(find "build/fuzz/work/$t" -type f | wc -l)
  found=$(find "build/fuzz/findings/$t" -type f | wc -l)
  printf '%-16s %14s %12s %10s %9s\n' "$t" "${runs:-?}" "${rate:-?}" "$corpus" "$found"
  if [ "$found" -ne 0 ] || [ -z "$runs" ]; then
    status=1
    echo "  see $log and build/fuzz/findings/$t/" >&2
  fi
done
exit $status
