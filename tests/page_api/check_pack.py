#!/usr/bin/env python3
"""npm pack of the page API: the package holds its modules and declarations, and every file one of them
imports is in the package too (a file left out of package.json's "files" breaks the installed package).

    python3 check_pack.py <npm> <page-api folder>
"""
import json
import os
import re
import subprocess
import sys


def main():
    npm, folder = sys.argv[1], sys.argv[2]
    out = subprocess.run([npm, "pack", "--dry-run", "--json"], cwd=folder, check=True, capture_output=True,
                         text=True, timeout=120).stdout
    packed = {f["path"] for f in json.loads(out)[0]["files"]}
    problems = []
    for needed in ("package.json", "index.js", "index.d.ts"):
        if needed not in packed:
            problems.append(f"{needed} is not in the package")
    for name in sorted(packed):
        if not name.endswith((".js", ".ts")):
            continue
        text = open(os.path.join(folder, name), encoding="utf-8").read()
        for target in re.findall(r"""from\s+['"](\.[^'"]+)['"]""", text):
            # A declaration imports './x.js' and means x.d.ts beside x.js.
            base = os.path.normpath(target)
            candidates = {base, base[:-3] + ".d.ts"} if base.endswith(".js") else {base}
            if not candidates & packed:
                problems.append(f"{name} imports {target}, which is not in the package")
    for p in problems:
        print(p)
    print(f"packed: {sorted(packed)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
