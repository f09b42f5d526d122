#!/usr/bin/env bash
# Paired benchmark: the build of another revision (REV) and this tree's, run alternately RUNS times
# each on the same pages, so that what drifts on a shared machine falls on both alike.
#   bench/paired.sh REV [RUNS]        (BENCH_ROUNDS and BENCH_PAGES as for run_bench.py)
# REV is built in a worktree under /tmp with the bench preset (programs only); this tree's bench build
# must exist. Each run's table goes to $OUT (default /tmp/paired)/{before,after}_N.txt.
set -euo pipefail
rev=${1:?usage: bench/paired.sh REV [RUNS]}
runs=${2:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
out=${OUT:-/tmp/paired}
tree=/tmp/halyx-paired-$(git -C "$root" rev-parse --short "$rev")
mkdir -p "$out"
if [ ! -d "$tree" ]; then git -C "$root" worktree add --detach "$tree" "$rev" >/dev/null; fi
(cd "$tree" && cmake --preset bench >/dev/null && cmake --build --preset bench --target halyx_bridge_app quorvane halyx_bench_floor >/dev/null)
(cd "$root" && cmake --build --preset bench --target halyx_bridge_app quorvane halyx_bench_floor >/dev/null)
export BENCH_ROUNDS=${BENCH_ROUNDS:-4} BENCH_PAGES=${BENCH_PAGES:-bench.html}
for i in $(seq 1 "$runs"); do
  (cd "$tree" && python3 bench/run_bench.py) >"$out/before_$i.txt"
  (cd "$root" && python3 bench/run_bench.py) >"$out/after_$i.txt"
  echo "pair $i done"
done
echo "tables in $out"
