"""Serves demo/ (with the page API under /page-api/) at the dev build's web address and runs the app
against it (see run-demo.sh). Without a display: under Xvfb, where it moves the window about so that
the tour's event log has something to show, then saves a screenshot."""
import os
import re
import subprocess
import sys
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from devserver import DevServer  # noqa: E402
from xdisplay import Display  # noqa: E402

BUILD = os.path.join(ROOT, "build", "dev")


def cache_value(name):
    with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
        m = re.search(rf"^{name}:[A-Z]+=(.*)$", f.read(), re.M)
    return m.group(1) if m else None


def wait_for_paint(display, wid, shot, timeout=30):
    """Screenshots until the window's content is no longer blank (software rendering is slow to
    paint the first frame under Xvfb)."""
    deadline = time.monotonic() + timeout
    while True:
        display.screenshot(shot)
        if wid is None or time.monotonic() > deadline:
            return
        info = display.x(["xwininfo", "-id", wid])
        geo = {k: int(v) for k, v in re.findall(r"(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)", info)}
        crop = f"{geo['Width']}x{geo['Height']}+{geo['Absolute upper-left X']}+{geo['Absolute upper-left Y']}"
        spread = subprocess.run(["convert", shot, "-crop", crop, "-format", "%[fx:standard_deviation]", "info:"],
                                capture_output=True, text=True).stdout.strip()
        if spread and float(spread) > 0.01:
            return
        time.sleep(0.5)


def main():
    address = cache_value("QUORVANE_WEB_ADDRESS")
    port = urllib.parse.urlsplit(address).port or 443
    cert_dir = os.path.join(BUILD, "test-certificate")
    server = DevServer(os.path.join(ROOT, "demo"), port, os.path.join(cert_dir, "cert.pem"),
                       os.path.join(cert_dir, "key.pem"), mounts={"page-api/": os.path.join(ROOT, "page-api")}).start()
    app_path = os.path.join(BUILD, "quorvane", "quorvane")
    print(f"demo: serving demo/ at {address}")
    try:
        if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
            return subprocess.call([app_path])  # on the user's desktop, X11 or Wayland
        with Display() as display:
            app = subprocess.Popen([app_path], env=display.env)
            loaded = server.wait_report(timeout=60, predicate=lambda r: r.get("event") == "loaded")
            for step, error in (loaded.get("failed") or {}).items():
                print(f"demo: the tour's {step} step failed: {error}")
            wid = display.x(["xdotool", "search", "--onlyvisible", "--pid", str(app.pid)]).split()
            if wid:
                # A few moves, as a user's: the page logs each as the window reports it.
                for x, y in ((180, 90), (140, 70), (160, 80)):
                    display.x(["xdotool", "windowmove", "--sync", wid[0], str(x), str(y)])
                    time.sleep(0.4)
                time.sleep(1)
                # A right-click in the page's menu card: the page pops up its context menu.
                geometry = display.x(["xdotool", "getwindowgeometry", wid[0]])
                x, y = (int(v) for v in re.search(r"Position: (-?\d+),(-?\d+)", geometry).groups())
                display.x(["xdotool", "mousemove", str(x + 1040), str(y + 420), "click", "3"])
                time.sleep(1)
            shot = os.path.join(BUILD, "quorvane-demo.png")
            wait_for_paint(display, wid[0] if wid else None, shot)
            if wid:
                display.x(["xdotool", "key", "Escape"])
            print(f"demo: no display here, so Quorvane ran under Xvfb; screenshot: {shot}")
            if wid:
                display.x(["wmctrl", "-i", "-c", wid[0]])
            code = app.wait(30)
            return code or (1 if loaded.get("failed") else 0)
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
