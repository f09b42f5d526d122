#!/usr/bin/env bash
# Builds the product (the release preset: the product's web address, no test certificate) and makes its
# Debian package with CPack, then checks it with lintian, desktop-file-validate and appstreamcli.
#   bash scripts/package.sh            ->  build/release/package/quorvane_<version>_<arch>.deb
# Install it with `sudo apt install ./build/release/package/quorvane_*.deb`.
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
appstreamcli validate --no-net "$root/usr/share/metainfo/com.quorvane.Quorvane.metainfo.xml" >/dev/null
lintian --tag-display-limit 0 "$deb" 2>/dev/null | { grep -v '^I:' || true; }
if lintian --tag-display-limit 0 "$deb" 2>/dev/null | grep -q '^E:'; then
  echo "package: lintian found errors" >&2
  exit 1
fi
echo "package: $deb"
