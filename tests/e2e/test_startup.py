"""Start-up: the main window as the user sees it, closing it, and every start-up failure report."""
import os
import subprocess
import unittest

from harness import CONFIG, ON_X, E2ETestCase, needs_x, wait_until
from wldisplay import WaylandDisplay


class MainWindow(E2ETestCase):
    def test_main_window_shows_the_web_address_titled_sized_and_centred(self):
        self.serve_root("report.html")
        app = self.launch()
        report = self.server.wait_report(timeout=30)
        self.assertEqual(report["event"], "loaded")
        # The product's address itself, with no path appended.
        self.assertEqual(report["href"], CONFIG["web_address"])
        self.assertEqual(self.server.paths_requested()[0], "/")
        self.assertEqual(report["inner"], [1400, 900])
        if not ON_X:
            self.skipTest("the rest is the window as X shows it: a Wayland compositor tells no outsider")

        window = app.window()
        self.assertEqual(window.title(), "Quorvane")
        # The window holds the menu bar above the page's 1400x900.
        geo = wait_until(lambda: (lambda g: g if g["width"] == 1400 and 15 <= g["height"] - 900 <= 60 else None)(
            window.info()), what="the window's size")
        bar = geo["height"] - 900
        # Centred on the screen: the window, frame included, sits in the middle (to within its frame).
        left, right, top, bottom = window.frame_extents()
        centre_x = geo["x"] - left + (geo["width"] + left + right) / 2
        centre_y = geo["y"] - top + (geo["height"] + top + bottom) / 2
        self.assertLessEqual(abs(centre_x - self.display.width / 2), max(left, right, 1))
        self.assertLessEqual(abs(centre_y - self.display.height / 2), max(top, bottom, 1))
        self.assertIn(f"minimum size: 1100 by {700 + bar}", window.normal_hints())
        # The compiled-in default icon is the window's icon.
        icon = self.display.x(["xprop", "-id", window.id, "_NET_WM_ICON"])
        self.assertIn("Icon (32 x 32)", icon)

        # The window cannot be made smaller than its minimum.
        window.resize(600, 400)
        wait_until(lambda: window.info()["width"] != 1400, timeout=5, what="the resize")
        self.assertEqual((window.info()["width"], window.info()["height"]), (1100, 700 + bar))

    @needs_x
    def test_closing_the_only_window_ends_the_process_with_status_0(self):
        self.serve_root("report.html")
        app = self.launch()
        self.server.wait_report(timeout=30)
        app.window().close()
        self.assertEqual(app.wait(20), 0)
        self.assertNotIn("faulted", app.stderr())


@needs_x
class DisplayServerChoice(E2ETestCase):
    def test_x_where_the_session_offers_both_and_the_users_gdk_backend_wins(self):
        # The display the window is on names which server the app chose: Xvfb's "screen" or Weston's
        # "headless".
        rows = [("plugin:window|primary_monitor", None)]
        with WaylandDisplay() as wayland:
            both = {"WAYLAND_DISPLAY": wayland.name, "XDG_RUNTIME_DIR": wayland.runtime}
            for env, server in ((both, "screen"), (dict(both, GDK_BACKEND="wayland"), "headless")):
                with self.subTest(env=env):
                    app, results = self.run_rows(rows, binary=CONFIG["bridge_app"], env=env)
                    self.assertEqual(results[0]["ok"]["name"], server)
                    app.stop()


class StartupFailures(E2ETestCase):
    """Each failing step: its message on standard error and status 101, never a hang."""

    def run_fault(self, fault):
        app = self.launch(binary=CONFIG["fault_app"], args=[fault])
        return app.wait(30), app.stderr()

    def test_failures_report_their_message_and_exit_101(self):
        cases = {
            "context-thread": ["unable to create thread with 8MiB stack: "],
            "context-build": ["thread 'generated halyx context creation'", "the icon data is corrupt"],
            "plugin-init": ["error while running halyx application: failed to initialize plugin `failing`: "
                            "the database is locked"],
            "setup-window": ["Failed to setup app: runtime error: Window labels must only include alphanumeric "
                             "characters, `-`, `/`, `:` and `_`."],
            "setup-hook": ["Failed to setup app: no account"],
        }
        for fault, expected in cases.items():
            with self.subTest(fault=fault):
                code, err = self.run_fault(fault)
                self.assertEqual(code, 101, err)
                for text in expected:
                    self.assertIn(text, err)
        code, err = self.run_fault("context-build")
        self.assertEqual(err.strip().splitlines()[-1],
                         "the generated halyx application context failed during its creation")

    def test_no_display_means_the_runtime_cannot_be_created(self):
        # No display of any kind: nor the runtime folder, where Wayland's default socket would be found.
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "GDK_BACKEND")}
        r = subprocess.run([CONFIG["app"]], env=dict(env, ASAN_OPTIONS="detect_leaks=0"), capture_output=True,
                           text=True, timeout=30)
        self.assertEqual(r.returncode, 101, r.stderr)
        self.assertIn("error while running halyx application: failed to initialize GTK: cannot open display "
                      "(DISPLAY is not set, WAYLAND_DISPLAY is not set)", r.stderr)


if __name__ == "__main__":
    unittest.main()
