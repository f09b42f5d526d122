#!/usr/bin/env bash
# Starts WebKitWebDriver (Debian: webkit2gtk-driver) so that a W3C WebDriver client can drive the
# built app. The app is started by the driver for each session, open to automation
# (HALYX_WEBVIEW_AUTOMATION=true); the session's capabilities name it:
#
#   {"browserName": "Quorvane",
#    "webkitgtk:browserOptions": {"binary": "<path to the app>", "args": []}}
#
# Usage: scripts/webdriver.sh [port] [app binary]   (defaults: 4444, build/dev/quorvane/quorvane)
# Python: selenium's webdriver.Remote("http://127.0.0.1:4444", options=...) with
# options.binary_location set to the app and options.set_capability("browserName", "Quorvane").
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:-4444}"
app="${2:-$here/build/dev/quorvane/quorvane}"
command -v WebKitWebDriver >/dev/null || { echo "webdriver: WebKitWebDriver is missing (apt install webkit2gtk-driver)" >&2; exit 1; }
[ -x "$app" ] || { echo "webdriver: no app at $app (build it first: cmake --preset dev && cmake --build --preset dev)" >&2; exit 1; }
echo "webdriver: http://127.0.0.1:$port/ drives $app" >&2
export HALYX_WEBVIEW_AUTOMATION=true
exec WebKitWebDriver --port="$port"
