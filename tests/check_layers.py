#!/usr/bin/env python3
"""Checks that the shell's folders depend only downwards.

Every `#include "halyx/..."` in halyx/ must point to the same folder or one below it:

    core <- config <- platform <- bridge <- services <- plugins <- desktop <- app

A backend folder (platform/<backend>/) may include the portable core and itself; no other file
includes it. Toolkit headers (GTK, GLib, GDK, WebKit, JavaScriptCore, libsoup) appear only in backend
folders. The application (quorvane/) includes the shell but never a backend.

Usage: check_layers.py <source root>; prints each violation and exits 1 when there is one.
"""
import os
import re
import sys

LAYERS = ["core", "config", "platform", "bridge", "services", "plugins", "desktop", "app"]
TOOLKIT = re.compile(r'#\s*include\s*[<"](gtk/|gdk/|gdk-pixbuf|glib|gio/|webkit2/|jsc/|libsoup/)')
INCLUDE = re.compile(r'#\s*include\s*"(halyx/[^"]+)"')
BACKENDS_DIR = "halyx/platform/"


def backend_of(path):
    """The backend folder a halyx path lies in ("gtk"), or None for portable code."""
    if not path.startswith(BACKENDS_DIR):
        return None
    rest = path[len(BACKENDS_DIR):]
    return rest.split("/", 1)[0] if "/" in rest else None


def layer_of(path):
    parts = path.split("/")
    return LAYERS.index(parts[1]) if len(parts) > 2 and parts[1] in LAYERS else None


def violations(root):
    out = []
    for top in ("halyx", "quorvane"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".hpp", ".cpp", ".h", ".in")):
                    continue
                full = os.path.join(folder, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                own_backend = backend_of(path)
                own_layer = layer_of(path) if top == "halyx" else len(LAYERS)
                with open(full, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        where = f"{path}:{number}"
                        if TOOLKIT.search(line) and own_backend is None:
                            out.append(f"{where}: a toolkit header outside a backend folder: {line.strip()}")
                        m = INCLUDE.search(line)
                        if not m:
                            continue
                        target = m.group(1)
                        target_backend = backend_of(target)
                        if target_backend is not None and target_backend != own_backend:
                            out.append(f"{where}: includes the backend file {target}")
                            continue
                        target_layer = layer_of(target)
                        if target_layer is None:
                            out.append(f"{where}: includes {target}, which is in no layer")
                        elif own_layer is None:
                            out.append(f"{where}: {path} is in no layer")
                        elif target_layer > own_layer:
                            out.append(f"{where}: {LAYERS[own_layer]} includes {target} "
                                       f"({LAYERS[target_layer]} is above it)")
    return out


if __name__ == "__main__":
    found = violations(sys.argv[1] if len(sys.argv) > 1 else ".")
    for v in found:
        print(v)
    print(f"{len(found)} include(s) against the layers")
    sys.exit(1 if found else 0)
