#!/usr/bin/env bash
# Builds the product (the release preset: the product's web address, no test certificate) and makes its
# Debian package with CPack, then checks it with lintian, desktop-file-validate and appstreamcli.
#   bash scripts/package.sh            ->  build/release/package/quorvane_<version>_<arch>.deb
# Install it with `apt install ./build/release/package/quorvane_*.deb` (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
out=build/release/package
rm -rf "$out"
cpack -G DEB -B "$out" --config build/release/CPackConfig.cmake >/dev/null
deb=$(ls "$out"/*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/quorvane.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.quorvane.Quorvane.metainfo.xml"
# lintian ends with 1 when it finds an error, 2 when it cannot check the package.
status=0
lintian --tag-display-limit 0 "$deb" || status=$?
if [ "$status" -ne 0 ]; then
  echo "package: lintian failed ($status)" >&2
  exit 1
fi
echo "package: $deb"
