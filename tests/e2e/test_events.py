"""The event bus and the window lifecycle, from a page in the real main window."""
import os
import signal
import subprocess
import time
import unittest

from harness import CONFIG, ON_X, E2ETestCase, needs_x


def tags(delivered):
    return sorted(d["tag"] for d in delivered)


NAME_TEXT = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."


class Events(E2ETestCase):
    def events_page(self):
        """The app on the events page, once its listeners are registered: (app, what it saw)."""
        self.serve_root("events.html")
        app = self.launch()
        return app, self.report("events")["results"]

    def next_native(self, event):
        """The next built-in event of this name that a page listener heard."""
        got = self.report("native")
        while got["envelope"]["event"] != event:
            got = self.report("native")
        return got

    def test_listen_emit_targets_and_unlisten(self):
        _, r = self.events_page()
        self.assertEqual(r["ids"], [{"ok": 0}, {"ok": 1}])  # the first listeners after start
        self.assertEqual(r["emit"][0], {"ok": None})
        self.assertEqual(tags(r["emit"][1]), ["any", "window"])
        envelope = {d["tag"]: d["envelope"] for d in r["emit"][1]}
        self.assertEqual(envelope["any"], {"event": "greet", "payload": {"a": 1}, "id": 0})
        self.assertEqual(envelope["window"]["id"], 1)
        self.assertEqual([d["envelope"]["payload"] for d in r["noPayload"][1]], [None, None])
        self.assertEqual(tags(r["anyLabel"][1]), ["any", "window"])
        self.assertEqual(tags(r["app"][1]), ["any"])
        self.assertEqual(tags(r["anyTarget"][1]), ["any", "window"])
        self.assertEqual(tags(r["otherWebview"][1]), ["any"])
        self.assertEqual(r["unlisten"], {"ok": None})
        self.assertEqual(r["unlistenNever"], {"ok": None})
        self.assertEqual(tags(r["afterUnlisten"][1]), ["any"])  # the removed listener hears nothing more

    def test_argument_texts(self):
        listen = "plugin:event|listen"
        self.check_rows([
            (listen, {"event": "a b", "target": {"kind": "Any"}, "handler": 1},
             {"err": f"invalid args `event` for command `listen`: {NAME_TEXT}"}),
            ("plugin:event|emit", {"event": "a b"}, {"err": f"invalid args `event` for command `emit`: {NAME_TEXT}"}),
            (listen, {"event": "", "target": {"kind": "Any"}, "handler": 1}, lambda r: "ok" in r),
            (listen, {"event": "x", "target": {"kind": "Nope"}, "handler": 1},
             {"err": "invalid args `target` for command `listen`: unknown variant `Nope`, expected one of `Any`, "
                     "`AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"}),
            (listen, {"event": "x", "target": {"kind": "Window"}, "handler": 1},
             {"err": "invalid args `target` for command `listen`: missing field `label`"}),
            (listen, {"event": "x", "target": "main", "handler": 1},
             {"err": "invalid args `target` for command `listen`: invalid type: string \"main\", expected an event "
                     "target"}),
            ("plugin:event|unlisten", {"event": "greet", "eventId": "one"},
             {"err": "invalid args `eventId` for command `unlisten`: invalid type: string \"one\", expected u32"}),
        ])

    @needs_x
    def test_resizes_and_moves_reach_window_listeners(self):
        app, _ = self.events_page()
        # Resizing the real window: physical sizes to the "Window" listener, nothing to "AnyLabel".
        window = app.window()
        bar = self.menu_bar_height(window, content_height=900)  # above the content area, whose size is reported
        window.resize(1200, 800 + bar)
        got = self.report("native")
        while got["envelope"]["payload"] != {"width": 1200, "height": 800}:
            got = self.report("native")
        self.assertEqual(got["tag"], "resize-window")
        self.assertEqual(got["envelope"]["event"], "halyx://resize")

        # Moving it: its new position on the screen.
        self.display.x(["xdotool", "windowmove", window.id, "100", "80"], check=True)
        got = self.next_native("halyx://move")
        self.assertEqual(sorted(got["envelope"]["payload"]), ["x", "y"])

    @needs_x
    def test_focus_and_blur(self):
        app, _ = self.events_page()
        window = app.window()
        # Another window taking the focus blurs the main window; taking it back focuses it.
        other = self.launch(binary=CONFIG["drag_source"])
        other_window = other.window()
        self.display.x(["xdotool", "windowactivate", other_window.id])
        got = self.next_native("halyx://blur")
        self.assertIsNone(got["envelope"]["payload"])
        self.display.x(["xdotool", "windowactivate", window.id])
        self.next_native("halyx://focus")
        other.stop()

    @needs_x
    def test_a_window_listener_keeps_the_window_open_and_the_system_quit_ends_the_app(self):
        app, _ = self.events_page()
        window = app.window()
        # A "Window" listener for close requests keeps the window open; the page hears the request.
        window.close()
        heard = set()
        while len(heard) < 2:
            got = self.report("native")
            if got["envelope"]["event"] == "halyx://close-requested":
                self.assertIsNone(got["envelope"]["payload"])
                heard.add(got["tag"])
        self.assertEqual(heard, {"close", "close-any"})
        self.assertIsNone(app.proc.poll())
        self.assertTrue(self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid)]).split())

        # The system's quit request ends the application at once with 0, asking no page.
        self.server.reports = type(self.server.reports)()
        app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait(20), 0)
        self.assertRaises(TimeoutError, self.report, "native", 1)

    @unittest.skipUnless(ON_X, "a settings daemon hands the desktop's settings to X clients only")
    def test_theme_changes_follow_the_desktops_theme(self):
        change = self.settings_daemon('Net/ThemeName "Adwaita"\n')
        self.serve_root("theme.html")
        self.launch()
        self.report("listening")
        for name, expected in (("Adwaita-dark", "dark"), ("Adwaita", "light")):
            change(f'Net/ThemeName "{name}"\n')
            self.assertEqual(self.report("theme")["payload"], expected, name)

    @unittest.skipUnless(ON_X, "a settings daemon hands the desktop's settings to X clients only")
    def test_a_change_of_the_desktops_dpi_setting_is_a_scale_change(self):
        change = self.settings_daemon("Xft/DPI 98304\n")  # 96 dots an inch
        self.serve_root("scale_change.html")
        app = self.launch()
        self.report("listening")
        change("Xft/DPI 147456\n")  # 144
        scaled = self.report("scale")["payload"]
        # The content area, unchanged in device pixels: the page now sees it in points of 1.5 pixels.
        window = app.window(title="Quorvane")
        self.assertEqual(scaled["scaleFactor"], 1.5)
        self.assertEqual(scaled["size"]["width"], window.info()["width"])

    def test_theme_changes_follow_the_desktops_colour_scheme_from_the_start(self):
        # A private session bus with a settings portal whose colour scheme is dark from the start.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                               env=self.display.env)
        self.addCleanup(bus.wait, 10)
        self.addCleanup(bus.terminate)
        env = {"DBUS_SESSION_BUS_ADDRESS": bus.stdout.readline().decode().strip()}
        portal = subprocess.Popen([CONFIG["fake_portal"], "1"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  env=dict(self.display.env, **env))
        self.addCleanup(portal.wait, 10)
        self.addCleanup(portal.kill)
        self.assertEqual(portal.stdout.readline().strip(), b"ready")
        self.serve_root("theme.html")
        self.launch(env=env)
        self.report("listening")
        # The desktop drops its preference: the toolkit's light theme is in effect now (so the dark
        # scheme read at the start was in effect before); then it prefers dark again.
        for scheme, expected in ((b"0", "light"), (b"1", "dark")):
            portal.stdin.write(scheme + b"\n")
            portal.stdin.flush()
            self.assertEqual(self.report("theme")["payload"], expected, scheme)

    def test_quitting_while_commands_run_ends_cleanly(self):
        self.serve_root("busy.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        self.report("busy")  # twenty commands of 200 ms each are running or waiting on the task pool
        app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait(20), 0)
        for trouble in ("AddressSanitizer", "runtime error", "terminate called", "faulted"):
            self.assertNotIn(trouble, app.stderr())

    def test_what_a_document_made_the_app_hold_goes_with_it(self):
        self.serve_root("reload_release.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        self.assertEqual(self.report("before")["parked"], 64)  # at most 64 unanswered requests are held
        self.assertEqual(self.report("after")["parked"], 0)  # released when the next document committed
        if not ON_X:
            self.skipTest("the rest closes the window from outside, which a Wayland compositor does not take")
        # The listener of the old document no longer keeps the window open: closing it ends the app.
        app.window().close()
        self.assertEqual(app.wait(20), 0)

    @needs_x
    def test_an_any_listener_alone_does_not_keep_the_window_open(self):
        self.serve_root("events_any_close.html")
        app = self.launch()
        self.report("ready")
        app.window().close()
        self.assertEqual(app.wait(20), 0)


    def test_concurrent_emits_and_a_reload_lose_nothing_and_keep_order(self):
        self.serve_root("stress.html")
        app = self.launch()
        r = self.report("stress", timeout=60)
        self.assertEqual(r["failures"], 0)
        self.assertEqual(r["counts"], [300] * 4)  # every live listener got every emission
        self.assertTrue(r["sameOrder"])  # in one order, the order the emissions were made in
        self.assertTrue(r["complete"])
        if ON_X:
            app.window().close()
        else:
            app.proc.send_signal(signal.SIGTERM)  # a Wayland compositor takes no close request from outside
        self.assertEqual(app.wait(20), 0)


    def test_a_burst_of_emissions_arrives_whole_and_in_order_past_listeners_that_throw(self):
        self.serve_root("burst.html")
        self.launch(binary=CONFIG["bridge_app"])
        r = self.report("burst", timeout=90)
        self.assertEqual(r["answer"], {"ok": 10000})
        self.assertEqual((r["received"], r["inOrder"]), (10000, True))
        # Each listener error is reported as an uncaught one, none swallowed.
        self.assertEqual(r["thrown"], len([i for i in range(10000) if i % 7 == 3]))


class Lifecycle(E2ETestCase):
    """The window's life driven from its page, on every display server (the close request is the same
    sequence as the close button's)."""

    def test_a_window_listener_keeps_the_window_open_until_the_page_destroys_it(self):
        self.serve_root("lifecycle.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        r = self.report("kept")
        # The size is the content area's, which the window's listener hears in physical pixels (scale 1).
        self.assertEqual((r["size"], r["resize"]), ({"ok": None}, {"width": 1200, "height": 800}))
        self.assertEqual(r["close"], {"ok": None})
        self.assertEqual(r["request"], {"event": "halyx://close-requested", "payload": None, "id": 1})
        # Still there, and answering, after the request.
        self.assertEqual((r["inner"], r["visible"]), ({"ok": {"width": 1200, "height": 800}}, {"ok": True}))
        self.assertEqual(app.wait(20), 0)  # destroyed by the page: the last window is gone

    def test_an_any_listener_alone_does_not_keep_the_window_open(self):
        self.serve_root("lifecycle_any.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        self.report("closing")
        self.assertEqual(app.wait(20), 0)


@needs_x
class FileDrops(E2ETestCase):
    def drag(self, source, target, drop=True):
        """Presses on the source window and moves, in steps, onto the target window."""
        src, dst = source.info(), target.info()
        x0, y0 = src["x"] + src["width"] // 2, src["y"] + src["height"] // 2
        x1, y1 = dst["x"] + dst["width"] // 2, dst["y"] + dst["height"] // 2
        x = lambda *a: self.display.x(["xdotool", *a], check=True)
        x("mousemove", str(x0), str(y0))
        time.sleep(0.2)
        x("mousedown", "1")
        for i in range(1, 21):
            x("mousemove", str(x0 + (x1 - x0) * i // 20), str(y0 + (y1 - y0) * i // 20))
            time.sleep(0.05)
        for dx in (5, 10, 15):
            x("mousemove", str(x1 + dx), str(y1 + dx))
            time.sleep(0.1)
        if not drop:
            x("mousemove", str(x0), str(y0))
            time.sleep(0.3)
        x("mouseup", "1")

    def test_dragging_two_files_reports_them_and_never_reaches_the_page(self):
        self.serve_root("drop.html")
        app = self.launch()
        self.report("ready")
        window = app.window()
        files = ["/tmp/quorvane drop a.txt", "/tmp/quorvane-drop-b.txt"]
        source = self.launch(binary=CONFIG["drag_source"], args=files)
        source_window = source.window()
        self.drag(source_window, window)
        seen = {}
        while "halyx://drag-drop" not in seen:
            got = self.report("drag", timeout=20)
            self.assertNotIn(got["event"], ("page-drop", "page-dragenter"))
            seen.setdefault(got["name"], got["payload"])
        self.assertEqual(seen["halyx://drag-enter"]["paths"], files)
        self.assertEqual(seen["halyx://drag-drop"]["paths"], files)
        self.assertEqual(sorted(seen["halyx://drag-drop"]["position"]), ["x", "y"])
        self.assertEqual(list(seen["halyx://drag-over"]), ["position"])  # no "paths"
        self.assertNotIn("halyx://drag-leave", seen)

    def test_dragging_files_in_and_out_again_reports_a_leave(self):
        self.serve_root("drop.html")
        app = self.launch()
        self.report("ready")
        source = self.launch(binary=CONFIG["drag_source"], args=["/tmp/quorvane-drop-c.txt"])
        self.drag(source.window(), app.window(), drop=False)
        names = []
        while "halyx://drag-leave" not in names:
            got = self.report("drag", timeout=20)
            names.append(got["name"])
            if got["name"] == "halyx://drag-leave":
                self.assertIsNone(got["payload"])
        self.assertEqual(names[0], "halyx://drag-enter")
        self.assertNotIn("halyx://drag-drop", names)


if __name__ == "__main__":
    unittest.main()
