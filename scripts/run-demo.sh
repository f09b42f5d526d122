#!/usr/bin/env bash
# Installs what is needed, builds the demo configuration and starts Quorvane. The demo build points
# the product's web address at a server on this machine that serves demo/ over https. Without a
# display it runs under Xvfb + openbox, saves a screenshot and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target quorvane
exec /usr/bin/python3 scripts/run_demo.py "$@"
