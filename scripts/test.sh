#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: a plain Release build as a packager makes it,
# then the dev preset, then the dev preset under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the unit and stress tests under ThreadSanitizer.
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
# The dev build runs every test; the asan preset runs them again under the sanitizers, but for three
# Wayland runs of end-to-end files (e2e.wayland.test_startup, _bridge, _events), which took a minute and
# a half there: the shell's own Wayland branches are in the window commands, whose Wayland run stays.
for preset in dev asan; do
  echo "==== ${preset}: configure, build, test"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
done
# ThreadSanitizer sees only the code built with it: the native libraries of the toolkit and the engine
# are not, so the preset runs the unit and stress tests, whose threads meet in the shell's own code (the
# main thread's proxy among them: GLib's main context, served by the test's thread).
echo "==== tsan: configure, build, unit and stress tests"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan -j2
