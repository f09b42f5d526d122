"""End-to-end harness: the real app binary under Xvfb with openbox (or, with E2E_DISPLAY=wayland, natively
under a headless Weston), pages served over https here.

A test gets a display (Xvfb + openbox), the dev server on the port of the build's web address,
and launches the app; it observes the window through X (title, geometry, screenshots) and the page
through the reports the page posts back, and drives the window through the window manager.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import urllib.parse

from devserver import DevServer
from wldisplay import WaylandDisplay
from xdisplay import Display

CONFIG = json.load(open(os.environ["E2E_CONFIG"]))
# The display server of this run: "x11" (Xvfb + openbox) or "wayland" (headless Weston, the app native on it).
DISPLAY_KIND = os.environ.get("E2E_DISPLAY", "x11")
if DISPLAY_KIND not in ("x11", "wayland"):
    raise SystemExit(f"E2E_DISPLAY must be x11 or wayland, not {DISPLAY_KIND!r}")
# For tests that inspect or drive windows from outside (xdotool, xprop, wmctrl): a Wayland compositor offers
# no such tools, so there they are skipped, and what the page sees is tested instead.
needs_x = unittest.skipIf(DISPLAY_KIND == "wayland", "inspects or drives windows through X")
ON_X = DISPLAY_KIND == "x11"
only_wayland = unittest.skipIf(DISPLAY_KIND != "wayland", "what the app does on native Wayland")
HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")
PAGE_API = os.path.join(HERE, "..", "..", "page-api")
ARTIFACTS = CONFIG["artifacts"]


class Eventually(tuple):
    """A row for run_rows()/check_rows() whose command the page calls again until its outcome is the
    expected one or `seconds` have passed: a state the window system applies in its own time."""
    def __new__(cls, cmd, args, expected, seconds=15.0):
        row = super().__new__(cls, (cmd, args, expected))
        row.within_ms = int(seconds * 1000)
        return row


def wait_until(predicate, timeout=20.0, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out waiting for {what}")
        time.sleep(interval)


class Window:
    def __init__(self, display, wid):
        self.display, self.id = display, wid

    def info(self):
        out = self.display.x(["xwininfo", "-id", self.id])
        def num(label):
            return int(re.search(label + r":\s+(-?\d+)", out).group(1))
        return {"x": num("Absolute upper-left X"), "y": num("Absolute upper-left Y"),
                "width": num("Width"), "height": num("Height")}

    def frame_extents(self):
        """(left, right, top, bottom) of the window manager's frame."""
        out = self.display.x(["xprop", "-id", self.id, "_NET_FRAME_EXTENTS"])
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def title(self):
        out = self.display.x(["xprop", "-id", self.id, "_NET_WM_NAME"])
        m = re.search(r'= "(.*)"', out)
        return m.group(1) if m else None

    def normal_hints(self):
        return self.display.x(["xprop", "-id", self.id, "WM_NORMAL_HINTS"])

    def close(self):
        """Asks the window manager to close the window, as the title bar's close button does."""
        self.display.x(["wmctrl", "-i", "-c", self.id], check=True)

    def activate(self):
        """Brings the window to the front with the keyboard focus."""
        self.display.x(["xdotool", "windowactivate", "--sync", self.id], check=True)

    def click(self, x, y):
        """A real left click at (x, y) from the window's top-left corner: a user gesture for the page."""
        info = self.info()
        self.display.x(["xdotool", "mousemove", str(info["x"] + x), str(info["y"] + y), "click", "1"], check=True)

    def resize(self, width, height):
        self.display.x(["xdotool", "windowsize", self.id, str(width), str(height)], check=True)


class App:
    """The app binary, started on the display; its standard error is kept for assertions."""

    def __init__(self, display, binary=None, args=(), env=None):
        self.display = display
        self.binary = binary or CONFIG["app"]
        self.tmp = tempfile.mkdtemp(prefix="e2e-app-")
        environment = dict(display.env if display else os.environ)
        environment.setdefault("HOME", self.tmp)
        environment["XDG_DATA_HOME"] = os.path.join(self.tmp, "data")
        environment["XDG_CACHE_HOME"] = os.path.join(self.tmp, "cache")
        # GTK and WebKit keep process-lifetime allocations: leaks are checked by the unit tests.
        environment["ASAN_OPTIONS"] = "detect_leaks=0:" + environment.get("ASAN_OPTIONS", "")
        environment["UBSAN_OPTIONS"] = "print_stacktrace=1:" + environment.get("UBSAN_OPTIONS", "")
        if env:
            environment.update(env)
        self.stderr_path = os.path.join(self.tmp, "stderr.txt")
        self._stderr = open(self.stderr_path, "wb")
        self.proc = subprocess.Popen([self.binary, *args], env=environment, stdout=subprocess.DEVNULL,
                                     stderr=self._stderr)

    def wait(self, timeout=30):
        code = self.proc.wait(timeout)
        self._stderr.close()
        return code

    def stderr(self):
        if not self._stderr.closed:
            self._stderr.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def window(self, timeout=20, title=None):
        """The app's (first) visible window, or the one with exactly this title."""
        def find():
            name = ["--all", "--name", "^" + re.escape(title) + "$"] if title else []
            out = self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), *name])
            ids = out.split()
            return ids[0] if ids else None
        return Window(self.display, wait_until(find, timeout, what="the app's window"))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)
        if not self._stderr.closed:
            self._stderr.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


class E2ETestCase(unittest.TestCase):
    """One display and one server for the class; the page at "/" is chosen per test."""
    wayland_scale = 1  # the scale of the Wayland compositor's output

    @classmethod
    def setUpClass(cls):
        cls.display = (WaylandDisplay(scale=cls.wayland_scale) if DISPLAY_KIND == "wayland" else Display()).__enter__()
        port = urllib.parse.urlsplit(CONFIG["web_address"]).port or 443
        # The page API module is served under /page-api/ for the pages written against it.
        cls.server = DevServer(PAGES, port, CONFIG["cert"], CONFIG["key"], mounts={"page-api/": PAGE_API}).start()
        # The same pages on the next port: same host, another origin, so a remote page.
        cls.remote_port = port + 1
        cls.remote = DevServer(PAGES, cls.remote_port, CONFIG["cert"], CONFIG["key"]).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.remote.stop()
        cls.display.__exit__(None, None, None)

    def setUp(self):
        self.apps = []
        self.server.index = "index.html"
        self.server.rows = []
        for server in (self.server, self.remote):
            with server._lock:
                server.requests.clear()
            while not server.reports.empty():
                server.reports.get_nowait()

    def tearDown(self):
        failed = any(err for (_, err) in getattr(self._outcome, "errors", [])) or \
            (hasattr(self._outcome, "result") and self._outcome.result and
             any(t is self for t, _ in self._outcome.result.failures + self._outcome.result.errors))
        if failed:
            os.makedirs(ARTIFACTS, exist_ok=True)
            shot = self.display.screenshot(os.path.join(ARTIFACTS, f"{self.id()}.png"))
            if shot:
                print(f"\nscreenshot: {shot}")
            for app in self.apps:
                print(f"app stderr:\n{app.stderr()}")
        for app in self.apps:
            app.stop()

    def settings_daemon(self, settings):
        """The desktop's settings (xsettingsd's lines), as a settings daemon hands them to X clients
        until the test ends. Returns a function that changes them."""
        conf = os.path.join(self.display_tmp(), "xsettingsd.conf")
        with open(conf, "w") as f:
            f.write(settings)
        daemon = subprocess.Popen(["xsettingsd", "-c", conf], env=self.display.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(daemon.wait, 10)
        self.addCleanup(daemon.terminate)
        def change(new):
            with open(conf, "w") as f:
                f.write(new)
            daemon.send_signal(signal.SIGHUP)
        return change

    def display_tmp(self):
        """A folder for this test, removed afterwards."""
        path = tempfile.mkdtemp(prefix="e2e-test-")
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def webdriver_session(self, args=()):
        """Starts WebKitWebDriver (scripts/webdriver.sh) on a free port and a session of the app with these
        arguments; returns (session, the driver's process). The caller quits the session."""
        import socket
        from selenium import webdriver
        from selenium.webdriver.webkitgtk.options import Options

        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        script = os.path.join(HERE, "..", "..", "scripts", "webdriver.sh")
        env = dict(self.display.env, HOME=self.display_tmp())
        driver = subprocess.Popen([script, str(port), CONFIG["app"]], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(driver.wait, 10)
        self.addCleanup(driver.terminate)

        def listening():
            with socket.socket() as s:
                return s.connect_ex(("127.0.0.1", port)) == 0
        wait_until(listening, 10, what="the driver's port")
        options = Options()
        options.binary_location = CONFIG["app"]
        options.set_capability("browserName", "Quorvane")
        for arg in args:
            options.add_argument(arg)
        return webdriver.Remote(command_executor=f"http://127.0.0.1:{port}", options=options), driver

    def serve_root(self, page):
        """Serves pages/<page> as "/", the main window's address."""
        self.server.index = page

    def report(self, event, timeout=30, server=None):
        """The next report of the page with this event name."""
        return (server or self.server).wait_report(timeout, lambda r: r.get("event") == event)

    def launch(self, **kw):
        app = App(self.display, **kw)
        self.apps.append(app)
        return app

    def launch_and_click(self, page, timeout=30, **kw):
        """Starts the app on a page that reports "click-now" once it waits for a user gesture, then
        gives it one: a real click into the main window. Returns the app."""
        self.serve_root(page)
        app = self.launch(**kw)
        window = app.window(title="Quorvane")
        self.report("click-now", timeout=timeout)
        window.click(200, 200)
        return app

    def run_rows(self, rows, transport="scheme", settle_seconds=3.0, **launch):
        """Starts the app on the table-driven page, which calls each row's command in order; returns
        (app, outcomes), one outcome ({"ok": value}, {"err": text} or {"pending": True}) per row.
        A row is (command, arguments[, expected[, call options]]). With transport="messages" the
        page's policy refuses the ipc scheme, so every call goes over the message transport. A call
        not answered within settle_seconds is reported pending."""
        def as_call(row):
            call = {"cmd": row[0], "args": row[1], "settle": int(settle_seconds * 1000)}
            if isinstance(row, Eventually):
                call.update(until=row[2], within=row.within_ms)
            elif len(row) > 3:
                call["options"] = row[3]
            return call
        with self.server._lock:
            self.server.rows = [as_call(r) for r in rows]
        self.serve_root("rows.html" if transport == "scheme" else "rows_messages.html")
        app = self.launch(**launch)
        report = self.report("rows")
        results, self.viewport = report["results"], report["viewport"]
        self.assertEqual(len(results), len(rows))
        return app, results

    def menu_bar_height(self, main_window, content_height=None):
        """The height of the menu bar above the main window's content area: what X reports of the
        whole window less the content's height (by default what the rows page measured of its own
        viewport, which fills the content area)."""
        bar = main_window.info()["height"] - (content_height or self.viewport["height"])
        self.assertTrue(15 <= bar <= 60, f"a menu bar of {bar} pixels")
        return bar

    def content_info(self, window, bar):
        """X's geometry of the window's content area: below its menu bar."""
        info = window.info()
        return {"x": info["x"], "y": info["y"] + bar, "width": info["width"], "height": info["height"] - bar}

    def check_rows(self, rows, transport="scheme", settle_seconds=3.0, **launch):
        """run_rows(), then one subTest per row: its outcome must equal the row's expected outcome, or
        satisfy it when the expectation is a function. Returns (app, outcomes)."""
        app, results = self.run_rows(rows, transport, settle_seconds, **launch)
        for row, outcome in zip(rows, results):
            cmd, args, expected = row[0], row[1], row[2]
            with self.subTest(cmd=cmd, args=str(args)[:80], transport=transport):
                if callable(expected):
                    self.assertTrue(expected(outcome), outcome)
                else:
                    self.assertEqual(outcome, expected)
        return app, results
