#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: a plain Release build as a packager makes it;
# the dev preset and the dev preset under AddressSanitizer and UndefinedBehaviorSanitizer, built one
# after the other and tested side by side; then the unit and stress tests under ThreadSanitizer.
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
  echo "==== ${preset}: configure, build"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
done
# The two test runs go side by side: the end-to-end tests spend most of their time waiting on pages
# and windows, not on the processor, and each build serves its pages on a port of its own (the asan
# preset's web address is another port than dev's, both below the system's temporary ports), each test
# class on a display of its own. The sanitizer run's output follows the dev run's. The sanitizer run
# is a process group of its own, ended with the script however the script ends.
echo "==== dev and asan: test (side by side)"
mkdir -p build
setsid ctest --preset asan </dev/null >build/asan-tests.log 2>&1 &
asan_run=$!
trap 'kill -TERM -- "-$asan_run" 2>/dev/null || true' EXIT
dev_status=0
ctest --preset dev || dev_status=$?
asan_status=0
wait "$asan_run" || asan_status=$?
trap - EXIT
echo "==== asan: test output"
cat build/asan-tests.log
if [ "$dev_status" -ne 0 ] || [ "$asan_status" -ne 0 ]; then
  echo "test.sh: the dev tests ended with status $dev_status, the asan tests with $asan_status" >&2
  exit 1
fi
# ThreadSanitizer sees only the code built with it: the native libraries of the toolkit and the engine
# are not, so the preset runs the unit and stress tests, whose threads meet in the shell's own code (the
# main thread's proxy among them: GLib's main context, served by the test's thread).
echo "==== tsan: configure, build, unit and stress tests"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan -j2
