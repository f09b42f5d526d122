#!/usr/bin/env bash
# Makes the product's Debian package with CPack and checks it with lintian, desktop-file-validate and
# appstreamcli, and checks that `cmake --install` lays out exactly what the package holds.
#   bash scripts/package.sh              builds the release preset (the product's web address, no test
#                                        certificate)  ->  build/release/package/quorvane_<version>_<arch>.deb
#   bash scripts/package.sh BUILD-DIR    packages a product build made there already (as the test
#                                        command's plain build is)  ->  BUILD-DIR/package/...
# Install it with `apt install ./build/release/package/quorvane_*.deb` (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${1:-}
if [ -z "$build" ]; then
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release
fi
if ! grep -q '^QUORVANE_TRUST_TEST_CERTIFICATE:BOOL=OFF$' "$build/CMakeCache.txt"; then
  echo "package: $build trusts the test certificate; only a product build is packaged" >&2
  exit 1
fi
out=$build/package
rm -rf "$out"
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >/dev/null
deb=$(ls "$out"/*.deb)
root=$(mktemp -d)
installed=$(mktemp -d)
trap 'rm -rf "$root" "$installed"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/quorvane.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.quorvane.Quorvane.metainfo.xml"
# What a packager's `cmake --install` lays out is what the package holds, file for file.
cmake --install "$build" --prefix "$installed/usr" >/dev/null
if ! diff -u <(cd "$root" && find . ! -type d | sort) <(cd "$installed" && find . ! -type d | sort); then
  echo "package: the install tree (+) differs from the package's contents (-)" >&2
  exit 1
fi
# lintian ends with 1 when it finds an error, 2 when it cannot check the package.
status=0
lintian --tag-display-limit 0 "$deb" || status=$?
if [ "$status" -ne 0 ]; then
  echo "package: lintian failed ($status)" >&2
  exit 1
fi
echo "package: $deb"
