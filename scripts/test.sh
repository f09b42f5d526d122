#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: plain, then under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "==== release: configure, build (the product build must compile warning-free too), package and validate"
bash scripts/package.sh
for preset in dev asan; do
  echo "==== ${preset}: configure, build, test"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
done
