#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: a plain Release build as a packager makes it,
# then the dev preset, then the dev preset under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The plain invocation at -O3 with the tests on, warnings as errors: what packagers and newcomers
# build must build, and its unit tests pass (the end-to-end tests need the test certificate, which a
# product build never trusts). It is the product build too, so it is what gets packaged and checked.
echo "==== plain Release build: configure, build, unit tests, package and validate"
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALYX_WERROR=ON >/dev/null
cmake --build build/plain
ctest --test-dir build/plain --output-on-failure -j2
bash scripts/package.sh build/plain
for preset in dev asan; do
  echo "==== ${preset}: configure, build, test"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
done
