"""Web view commands and the window creation commands, called from a page in the main window of the
test build (whose table grants them) and observed on the real windows."""
import json
import re
import time
import unittest

from harness import CONFIG, E2ETestCase, wait_until

INVALID_LABEL = ("runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.")


class WebviewCommands(E2ETestCase):
    def test_creation_commands_and_their_texts(self):
        create = "plugin:window|create"
        create_ww = "plugin:webview|create_webview_window"
        rows = [
            (create, {"options": {"label": "tools", "title": "Tools"}}, {"ok": None}),
            (create, {"options": {"label": "tools"}}, {"err": "a window with label `tools` already exists"}),
            (create, {"options": {"label": "main"}}, {"err": "a window with label `main` already exists"}),
            (create, {"options": {"label": "no good"}}, {"err": INVALID_LABEL}),
            (create, {"options": {"label": "ünï:code/ok_1-2"}}, {"ok": None}),
            # Beyond what the display takes: bounded, not refused by the display server.
            (create, {"options": {"label": "huge", "width": 65536, "height": 70000, "x": 1e9, "y": -1e9,
                                  "minWidth": 1e6, "maxHeight": 1e7}}, {"ok": None}),
            ("plugin:window|inner_size", {"label": "huge"},
             lambda o: "ok" in o and 0 < o["ok"]["width"] <= 32767 and 0 < o["ok"]["height"] <= 32767),
            (create, {}, {"err": "invalid args `options` for command `create`: "
                                 "command create missing required key options"}),
            (create, {"options": 7}, lambda o: o.get("err", "").startswith("invalid args `options` for command `create`: ")),
            (create_ww, {"options": {"label": "tools"}}, {"err": "a window with label `tools` already exists"}),
            (create_ww, {"options": {"label": "a?b"}}, {"err": INVALID_LABEL}),
            (create_ww, {"options": {"label": "viewer", "title": "Viewer", "url": "plain.html"}}, {"ok": None}),
            # Every web view lives in a web view window, so nothing can be moved between windows.
            ("plugin:webview|reparent", {"window": "tools"}, {"err": "cannot reparent when using a WebviewWindow"}),
            ("plugin:webview|reparent", {"label": "viewer", "window": "tools"},
             {"err": "cannot reparent when using a WebviewWindow"}),
            ("plugin:webview|reparent", {"window": "nowhere"}, {"ok": None}),
            ("plugin:webview|reparent", {"label": "nope", "window": "tools"}, {"err": "webview not found"}),
            ("plugin:webview|reparent", {}, {"err": "invalid args `window` for command `reparent`: "
                                                "command reparent missing required key window"}),
            ("plugin:webview|print", {"label": "nope"}, {"err": "webview not found"}),
            ("plugin:webview|webview_hide", {"label": "tools"}, {"err": "webview not found"}),
            ("plugin:webview|set_webview_size", {"value": {"Physical": {"width": 1}}},
             lambda o: o.get("err", "").startswith("invalid args `value` for command `set_webview_size`: ")),
            ("plugin:webview|set_webview_position", {"value": {"Sideways": {"x": 1, "y": 2}}},
             lambda o: o.get("err", "").startswith("invalid args `value` for command `set_webview_position`: ")),
            ("plugin:webview|set_webview_auto_resize", {"value": "yes"},
             {"err": "invalid args `value` for command `set_webview_auto_resize`: "
                     "invalid type: string \"yes\", expected a boolean"}),
            ("plugin:webview|create_webview", {"anything": 1},
             {"err": "The `create_webview` command requires the `unstable` build option to be enabled"}),
            ("plugin:webview|get_all_webviews", None,
             {"ok": [{"window_label": "main", "label": "main"}, {"window_label": "viewer", "label": "viewer"}]}),
        ]
        app, _ = self.check_rows(rows, binary=CONFIG["bridge_app"])
        # Both new windows are on the screen, under their titles; the plain one has no web view.
        app.window(title="Tools")
        app.window(title="Viewer")

    def test_hostile_values_are_bounded_before_the_toolkit(self):
        zoom_text = {"err": "the zoom must be a number above 0"}
        outside = {"err": "the data directory must be a folder inside the application's data folder"}
        zoom = "plugin:webview|set_webview_zoom"
        create = "plugin:webview|create_webview_window"
        long_title = "T" * (20 << 20)  # beyond the X server's largest request
        rows = [
            (zoom, {"value": 0}, zoom_text),
            (zoom, {"value": -2}, zoom_text),
            (zoom, {"value": 1e308}, {"ok": None}),  # clamped
            (zoom, {"value": 1.5}, {"ok": None}),
            ("plugin:webview|set_webview_size", {"value": {"Physical": {"width": 1e9, "height": 1e9}}}, {"ok": None}),
            ("plugin:webview|webview_size", None,
             lambda o: "ok" in o and o["ok"]["width"] <= 16384 and o["ok"]["height"] <= 16384),
            ("plugin:window|set_title", {"value": long_title}, {"ok": None}),
            ("plugin:window|title", None, lambda o: "ok" in o and 0 < len(o["ok"].encode()) <= 4096),
            # A maximum below the minimum, at creation and later: the window opens and stays.
            (create, {"options": {"label": "limits", "title": "Limits", "url": "plain.html", "minWidth": 800, "maxWidth": 400,
                                  "minHeight": 600, "maxHeight": 300}}, {"ok": None}),
            ("plugin:window|set_max_size", {"label": "limits", "value": {"Logical": {"width": 100, "height": 100}}},
             {"ok": None}),
            (create, {"options": {"label": "escape", "url": "plain.html", "dataDirectory": "../../.ssh"}}, outside),
            (create, {"options": {"label": "rooted", "url": "plain.html", "dataDirectory": "/tmp"}}, outside),
            (create, {"options": {"label": "profile", "url": "plain.html", "dataDirectory": "profile-a"}}, {"ok": None}),
            ("plugin:window|get_all_windows", None,
             lambda o: "ok" in o and sorted(o["ok"]) == ["limits", "main", "profile"]),
        ]
        app, _ = self.check_rows(rows, binary=CONFIG["bridge_app"])
        hints = app.window(title="Limits").normal_hints()
        self.assertIsNone(app.proc.poll())
        sizes = {k: tuple(int(v) for v in re.search(k + r" size: (\d+) by (\d+)", hints).groups())
                 for k in ("minimum", "maximum")}
        self.assertGreaterEqual(sizes["maximum"][0], sizes["minimum"][0], hints)
        self.assertGreaterEqual(sizes["maximum"][1], sizes["minimum"][1], hints)

    def test_created_windows_are_announced_and_a_closed_web_view_leaves_its_window(self):
        self.serve_root("webview_create.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        ticks = 0  # the viewer's page reports while it lives
        while True:
            report = self.server.wait_report(30, lambda rep: rep.get("event") in ("tick", "created"))
            if report["event"] == "created":
                break
            ticks += 1
        self.assertGreater(ticks, 0)
        r = report["results"]
        self.assertEqual((r["create"], r["createWebviewWindow"]), ({"ok": None}, {"ok": None}))
        self.assertEqual(r["windows"], {"ok": ["main", "tools", "viewer"]})
        self.assertEqual(r["webviews"], {"ok": [{"window_label": "main", "label": "main"},
                                                {"window_label": "viewer", "label": "viewer"}]})
        self.assertEqual(r["toolsInnerSize"], {"ok": {"width": 300, "height": 200}})
        self.assertEqual(r["viewerSize"], {"ok": {"width": 500, "height": 400}})
        self.assertEqual(r["toolsWebview"], {"err": "webview not found"})
        self.assertEqual(sorted(r["heard"], key=json.dumps), [
            ["halyx://webview-created", {"label": "viewer"}],
            ["halyx://window-created", {"label": "tools"}],
            ["halyx://window-created", {"label": "viewer"}],
        ])
        self.assertEqual(r["close"], {"ok": None})
        self.assertEqual(r["afterClose"], {"ok": [{"window_label": "main", "label": "main"}]})
        self.assertEqual(r["closedSize"], {"err": "webview not found"})
        self.assertEqual(r["windowsAfterClose"], {"ok": ["main", "tools", "viewer"]})
        bar = self.menu_bar_height(app.window(title="Quorvane"), content_height=900)
        tools = self.content_info(app.window(title="Tools"), bar)
        self.assertEqual((tools["width"], tools["height"]), (300, 200))
        app.window(title="Viewer")  # its window stays open without its web view
        # ...and the web view itself is gone: its page reports no more.
        time.sleep(0.5)
        while not self.server.reports.empty():
            self.server.reports.get_nowait()
        with self.assertRaises(TimeoutError):
            self.report("tick", timeout=1.5)

    def test_the_web_view_is_placed_sized_follows_its_window_hides_and_is_coloured(self):
        self.serve_root("webview_layout.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        r = self.report("layout", timeout=60)["results"]

        def at(x, y, width, height):
            return {"position": {"x": x, "y": y}, "size": {"width": width, "height": height}}

        self.assertEqual(r["initial"], at(0, 0, 1400, 900))  # filling the window
        self.assertEqual(r["answers"], [{"ok": None}, {"ok": None}])
        self.assertEqual(r["placed"], at(20, 30, 400, 300))
        self.assertEqual(r["viewport"], [400, 300])  # the page's own viewport follows
        self.assertEqual(r["autoResize"], {"ok": None})
        self.assertEqual(r["shrunk"], at(16, 24, 320, 240))  # the same fractions of a smaller window
        self.assertEqual(r["fixed"], at(16, 24, 320, 240))  # auto-resize off: it stays
        self.assertEqual([r["hide"], r["hidden"], r["show"], r["shown"]], [{"ok": None}, True, {"ok": None}, True])
        self.assertEqual(r["colours"][:2], [{"ok": None}, {"ok": None}])
        self.assertTrue(r["colours"][2]["err"].startswith(
            "invalid args `value` for command `set_webview_background_color`: "), r["colours"][2])
        # The web view shows its own colour behind the (transparent) page; the rest of the window
        # shows the window's.
        info = app.window(title="Quorvane").info()
        x, y = info["x"], info["y"]
        wait_until(lambda: self.display.pixel(x + 100, y + 100) == "ff0000", 10, what="the web view's colour")
        self.assertEqual(self.display.pixel(x + 700, y + 450), "0000ff")
        # null: the web view's default (white) behind the page again.
        self.assertEqual(self.report("reset")["answer"], {"ok": None})
        wait_until(lambda: self.display.pixel(x + 100, y + 100) == "ffffff", 10, what="the default colour")

    def test_each_private_web_view_has_a_store_of_its_own(self):
        with self.server._lock:
            self.server.rows = []
        self.serve_root("incognito.html")
        self.launch(binary=CONFIG["bridge_app"])
        first = self.report("private", 20)
        with self.server._lock:
            self.server.rows = ["next"]  # the second opens once the first has set its cookie
        heard = {}  # the second private window and the main page report in either order
        while len(heard) < 2:
            r = self.server.wait_report(20, lambda r: r.get("event") in ("private", "main"))
            heard[r["event"]] = r
        second = heard["private"]
        # Neither sees the other's cookie, nor the main page's, and the main page sees neither.
        self.assertEqual((first["n"], first["before"], first["after"]), (1, "", "who=1"))
        self.assertEqual((second["n"], second["before"], second["after"]), (2, "", "who=2"))
        self.assertEqual(heard["main"]["cookie"], "who=main")

    def test_cleared_browsing_data_is_gone_after_a_reload(self):
        self.serve_root("browsing_data.html")
        self.launch(binary=CONFIG["bridge_app"])
        stored = self.report("stored")
        self.assertEqual(stored["before"], {"cookie": "kept=yes", "local": "yes"})
        self.assertEqual(stored["answer"], {"ok": None})
        after = self.report("cleared")
        self.assertEqual((after["cookie"], after["local"]), ("", None))

    def test_print_opens_one_print_dialog_without_blocking_the_app(self):
        rows = [("plugin:webview|print", None, {"ok": None}),
                ("plugin:webview|print", None, {"ok": None}),  # the open dialog comes forward
                ("plugin:window|title", None, {"ok": "Quorvane"})]
        app, _ = self.check_rows(rows, binary=CONFIG["bridge_app"])
        dialog = app.window(title="Print")
        time.sleep(0.5)
        self.assertEqual(len(self.display.x(["xdotool", "search", "--onlyvisible", "--name", "^Print$"]).split()), 1)
        dialog.close()
        wait_until(lambda: not self.display.x(["xdotool", "search", "--onlyvisible", "--name", "^Print$"]).split(),
                   10, what="the print dialog to close")
        self.assertIsNone(app.proc.poll())

    def test_a_web_view_closed_with_its_print_dialog_open(self):
        # The dialog goes with the web view it prints, before it; then the window goes too.
        rows = [("plugin:webview|create_webview_window", {"options": {"label": "viewer", "url": "plain.html"}},
                 {"ok": None}),
                ("plugin:webview|print", {"label": "viewer"}, {"ok": None}),
                ("plugin:webview|webview_close", {"label": "viewer"}, {"ok": None}),
                ("plugin:window|destroy", {"label": "viewer"}, {"ok": None}),
                ("plugin:webview|create_webview_window", {"options": {"label": "viewer", "url": "plain.html"}},
                 {"ok": None}),
                ("plugin:webview|print", {"label": "viewer"}, {"ok": None}),
                ("plugin:window|destroy", {"label": "viewer"}, {"ok": None})]
        app, _ = self.check_rows(rows, binary=CONFIG["bridge_app"])
        time.sleep(1)
        self.assertIsNone(app.proc.poll())
        self.assertEqual(self.display.x(["xdotool", "search", "--onlyvisible", "--name", "^Print$"]).split(), [])
        app.window(title="Quorvane")


if __name__ == "__main__":
    unittest.main()
