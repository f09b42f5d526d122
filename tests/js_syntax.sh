#!/usr/bin/env bash
# Syntax check of every page script with node. Fragments that are function expressions (*.fn.js)
# are checked in parentheses; placeholders are plain identifiers, so templates parse as they are.
set -euo pipefail
status=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
while IFS= read -r -d '' f; do
  if [[ "$f" == *.fn.js ]]; then
    { echo "("; cat "$f"; echo ");"; } > "$tmp/check.js"
    target="$tmp/check.js"
  else
    target="$f"
  fi
  if ! node --check "$target" 2>"$tmp/err"; then
    echo "syntax error in $f:"; cat "$tmp/err"; status=1
  fi
done < <(find "$@" -name '*.js' -print0)
exit $status
