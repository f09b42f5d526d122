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
mkdir -p build
if ! { cmake --preset dev && cmake --build --preset dev; } >build/load-build.log 2>&1; then
  tail -40 build/load-build.log >&2
  echo "load.sh: the build failed (build/load-build.log)" >&2
  exit 2
fi

status=0
for run in $(seq 1 "$runs"); do
  echo "==== run $run of $runs"
  (cd tests/e2e && LOAD_SCALE=full E2E_CONFIG="$PWD/../../build/dev/tests/e2e/e2e-config.json" PYTHONDONTWRITEBYTECODE=1 \
     python3 -m unittest test_load 2>&1) | tee "/tmp/load-run-$run.log" | grep -oE 'LOAD .*|^(OK|FAILED).*' || true
  if ! grep -q '^OK' "/tmp/load-run-$run.log"; then
    echo "load.sh: run $run failed; its whole output is in /tmp/load-run-$run.log" >&2
    status=1
  fi
done
exit $status
