#!/usr/bin/env bash
# The long load runs: 10,000 calls in flight over each transport, 60 s of events at 1,000 per second
# to ten listeners with the app's resident memory sampled, 100 reloads with work in flight, and
# quitting with calls in flight. Prints the figures of each run ("LOAD ..." lines).
#
#   scripts/load.sh [--runs K]     K runs in a row (default 3), to show the spread
#
# Builds the dev preset first. CI runs the same tests at their short scale (ctest, e2e.test_load).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "load.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev >/dev/null

status=0
for run in $(seq 1 "$runs"); do
  echo "==== run $run of $runs"
  (cd tests/e2e && LOAD_SCALE=full E2E_CONFIG="$PWD/../../build/dev/tests/e2e/e2e-config.json" PYTHONDONTWRITEBYTECODE=1 \
     python3 -m unittest test_load 2>&1) | tee "/tmp/load-run-$run.log" | grep -E '^LOAD |^(OK|FAILED)' || true
  grep -q '^OK' "/tmp/load-run-$run.log" || status=1
done
exit $status
