#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorvane needs.
# Does nothing when they are all present already. Needs root (or sudo) when something is missing.
#   scripts/install-deps.sh           what the build, the app and every test need
#   scripts/install-deps.sh --fuzz    also clang-16 and libFuzzer, for long fuzzing runs (scripts/fuzz.sh)
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # platform layer: GTK 3 + WebKitGTK 4.1
  libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev
  # portable core
  libboost1.81-dev libboost-json1.81-dev libboost-url1.81-dev libexpected-dev
  # unit tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # end-to-end harness: virtual display, window manager, window inspection, desktop settings
  # (xsettingsd; a private session bus for a stand-in settings portal), WebDriver (driver and client),
  # screenshots
  xvfb openbox xdotool wmctrl x11-utils xsettingsd dbus-daemon webkit2gtk-driver python3-selenium openssl python3
  # the window icon's pixels (build) and screenshots (tests)
  imagemagick
  # the same tests on native Wayland: a headless compositor
  weston
  # icons drawn from the app's vector icon (build); the Debian package: CPack's shlibdeps, validators
  librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream
  # the page API's TypeScript declarations, compiled in the tests (brings Node.js)
  node-typescript
  fonts-dejavu-core
)
if [ "${1:-}" = "--fuzz" ]; then
  # libFuzzer programs of the fuzz targets: clang, the fuzzer and the sanitizer runtimes
  packages+=(clang-16 libfuzzer-16-dev libclang-rt-16-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
