"""Window commands, called from a page in the main window and checked against what X reports (on Wayland,
against what the page sees and what GTK can know there)."""
import os
import re
import subprocess
import time
import unittest

from harness import CONFIG, ON_X, E2ETestCase, Eventually, needs_x, only_wayland, wait_until

MONITOR_KEYS = ["name", "size", "position", "workArea", "scaleFactor"]


class SessionBus:
    """A private session bus with a monitor of the launcher entry's signals on it."""

    def __init__(self, tmp):
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        self.log = os.path.join(tmp, "monitor.txt")
        with open(self.log, "w") as out:
            self.monitor = subprocess.Popen(["dbus-monitor", "--address", self.address,
                                             "type='signal',interface='com.canonical.Unity.LauncherEntry'"],
                                            stdout=out, stderr=subprocess.DEVNULL)

    def updates(self):
        """Each Update signal heard so far: (application uri, {property: value})."""
        with open(self.log) as f:
            text = f.read()
        out = []
        for signal in text.split("signal time=")[1:]:
            if "member=Update" not in signal:
                continue
            uri = re.search(r'string "(application://[^"]*)"', signal).group(1)
            props = {}
            for key, kind, value in re.findall(r'string "([a-z-]+)"\s+variant\s+(\w+) (\S+)', signal):
                props[key] = value == "true" if kind == "boolean" else float(value) if kind == "double" else int(value)
            out.append((uri, props))
        return out

    def close(self):
        for p in (self.monitor, self.daemon):
            p.kill()
            p.wait(10)
        self.daemon.stdout.close()


class WindowGetters(E2ETestCase):
    def test_inner_size_of_the_calling_or_a_named_window(self):
        rows = [
            ("plugin:window|inner_size", None),
            ("plugin:window|inner_size", {"label": ""}),
            ("plugin:window|inner_size", {"label": None}),
            ("plugin:window|inner_size", {"label": "main"}),
            ("plugin:window|inner_size", {"label": "second"}, {"ok": {"width": 640, "height": 480}}),
            ("plugin:window|inner_size", {"label": "gone"}, {"err": "window not found"}),
            ("plugin:window|inner_size", {"label": 5},
             {"err": "invalid args `label` for command `inner_size`: invalid type: integer `5`, expected a string"}),
        ]
        app, results = self.run_rows(rows, binary=CONFIG["bridge_app"], args=["--second-window"])
        # The content area the page fills, in physical pixels (the scale is 1 on these displays).
        size = {"ok": {"width": 1400, "height": 900}}
        self.assertEqual(self.viewport, size["ok"])
        if ON_X:
            main = app.window(title="Quorvane")
            info = self.content_info(main, self.menu_bar_height(main))
            self.assertEqual({"width": info["width"], "height": info["height"]}, size["ok"])
        for row, outcome in zip(rows, results):
            with self.subTest(args=row[1]):
                self.assertEqual(outcome, row[2] if len(row) > 2 else size)

    @needs_x
    def test_getters_agree_with_the_window_system(self):
        self.check_getters_against_x(scale=1)

    @needs_x
    def test_getters_give_device_pixels_at_a_scale_of_two(self):
        # GDK's whole-number scale: windows and pages draw every logical pixel as 2 x 2 device pixels.
        self.check_getters_against_x(scale=2, env={"GDK_SCALE": "2"})

    @needs_x
    def test_getters_give_device_pixels_when_the_desktop_scales_by_one_and_a_half(self):
        # The desktop's 150 % on X (its DPI setting): GDK's scale stays 1 and the engine draws each of
        # the page's points as 1.5 device pixels, so the window's scale factor is 1.5.
        self.check_getters_against_x(scale=1.5, env={"GDK_DPI_SCALE": "1.5"})

    @needs_x
    def test_logical_values_are_the_pages_points_at_one_and_a_half(self):
        # Physical sizes are device pixels; logical ones the page's points, 1.5 device pixels each: the
        # page's viewport (in its points) is the content area over 1.5, and the main window's smallest
        # size, 1100 x 700 points, is 1650 x 1050 device pixels.
        ok = {"ok": None}
        rows = [
            ("plugin:window|inner_size", None, lambda outcome: "ok" in outcome),
            ("plugin:window|set_size", {"value": {"Physical": {"width": 1701, "height": 1051}}}, ok),
            Eventually("plugin:window|inner_size", None, {"ok": {"width": 1701, "height": 1051}}),
            ("plugin:window|set_size", {"value": {"Logical": {"width": 1200, "height": 740}}}, ok),
            Eventually("plugin:window|inner_size", None, {"ok": {"width": 1800, "height": 1110}}),
            ("plugin:window|scale_factor", None, {"ok": 1.5}),
        ]
        app, results = self.check_rows(rows, binary=CONFIG["bridge_app"], env={"GDK_DPI_SCALE": "1.5"})
        first = results[0]["ok"]
        self.assertEqual((int(first["width"] / 1.5), int(first["height"] / 1.5)),
                         (self.viewport["width"], self.viewport["height"]))
        window = app.window(title="Quorvane")
        info = self.content_info(window, self.menu_bar_height(window, 1110))
        self.assertEqual((info["width"], info["height"]), (1800, 1110))

    @needs_x
    def test_getters_give_device_pixels_at_the_desktops_125_percent(self):
        # The desktop's own DPI setting (120 dots an inch), as its settings daemon hands it to X clients.
        self.check_getters_against_x(scale=1.25, settings='Xft/DPI 122880\n')

    def check_getters_against_x(self, scale, env=None, settings=None):
        if settings:
            self.settings_daemon(settings)
        # An odd pointer position: at a scale of 2 it lies between two logical pixels.
        self.display.x(["xdotool", "mousemove", "321", "235"], check=True)
        getters = ["scale_factor", "inner_position", "outer_position", "inner_size", "outer_size", "is_fullscreen",
                   "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable", "is_maximizable",
                   "is_minimizable", "is_closable", "is_visible", "is_enabled", "is_always_on_top", "title", "theme",
                   "current_monitor", "primary_monitor", "available_monitors", "cursor_position", "get_all_windows"]
        # A client that starts before the settings daemon follows its settings once it is up: the rows
        # wait for the scale to be the expected one first.
        rows = [Eventually("plugin:window|scale_factor", None, {"ok": scale})]
        rows += [("plugin:window|" + g, None) for g in getters] + [
            ("plugin:window|monitor_from_point", {"x": 10, "y": 10}),
            ("plugin:window|monitor_from_point", {"x": -5, "y": 10}),
            ("plugin:window|monitor_from_point", {"x": 10}),
            ("plugin:window|is_visible", {"label": "gone"}),
        ]
        app, results = self.run_rows(rows, env=env)
        results = results[1:]
        got = dict(zip(getters, results))
        window = app.window(title="Quorvane")
        whole = window.info()
        info = self.content_info(window, self.menu_bar_height(window, round(self.viewport["height"] * scale)))
        left, right, top, bottom = window.frame_extents()
        active = re.search(r"window id # (0x[0-9a-f]+)", self.display.x(["xprop", "-root", "_NET_ACTIVE_WINDOW"]))
        focused = bool(active) and int(active.group(1), 16) == int(window.id)
        screen = {"width": self.display.width, "height": self.display.height}
        expected = {
            "scale_factor": scale,  # physical pixels are X's pixels
            "inner_position": {"x": info["x"], "y": info["y"]},
            "outer_position": {"x": whole["x"] - left, "y": whole["y"] - top},
            "inner_size": {"width": info["width"], "height": info["height"]},
            "outer_size": {"width": whole["width"] + left + right, "height": whole["height"] + top + bottom},
            "is_fullscreen": False, "is_minimized": False, "is_maximized": False, "is_focused": focused,
            "is_decorated": True, "is_resizable": True, "is_maximizable": True, "is_minimizable": True,
            "is_closable": True, "is_visible": True, "is_enabled": True, "is_always_on_top": False,
            "title": "Quorvane", "theme": "light", "cursor_position": {"x": 321, "y": 235},
            "get_all_windows": ["main"],
        }
        for name, value in expected.items():
            with self.subTest(getter=name):
                self.assertEqual(got[name], {"ok": value})
        monitor = got["primary_monitor"]["ok"]
        self.assertEqual(list(monitor), MONITOR_KEYS)
        self.assertEqual((monitor["size"], monitor["position"], monitor["scaleFactor"]), (screen, {"x": 0, "y": 0}, scale))
        area = monitor["workArea"]
        self.assertLessEqual(area["size"]["width"] + area["position"]["x"], screen["width"])
        self.assertEqual(got["current_monitor"], {"ok": monitor})
        self.assertEqual(got["available_monitors"], {"ok": [monitor]})
        self.assertEqual(results[len(getters)], {"ok": monitor})
        self.assertEqual(results[len(getters) + 1], {"ok": None})  # no display there
        self.assertEqual(results[len(getters) + 2], {"err": "invalid args `y` for command `monitor_from_point`: "
                                                            "command monitor_from_point missing required key y"})
        self.assertEqual(results[len(getters) + 3], {"err": "window not found"})

    def test_the_double_click_action_maximises_and_restores(self):
        self.serve_root("window_toggle.html")
        app = self.launch()
        r = self.report("toggle")["results"]
        self.assertEqual(r, {"before": False, "first": {"ok": None}, "afterFirst": True, "second": {"ok": None},
                             "afterSecond": False})
        if ON_X:
            self.assertNotIn("_NET_WM_STATE_MAXIMIZED", self.display.x(["xprop", "-id", app.window().id, "_NET_WM_STATE"]))


class WindowsThatResistOrVanish(E2ETestCase):
    def test_internal_toggle_maximize_leaves_a_fixed_size_window_alone(self):
        self.serve_root("window_fixed_toggle.html")
        self.launch(binary=CONFIG["bridge_app"])
        r = self.report("fixed-toggle")["results"]
        self.assertEqual((r["fixed"], r["toggleFixed"], r["maximizedWhileFixed"]), (True, {"ok": None}, False))
        self.assertEqual((r["resizable"], r["toggle"], r["maximized"]), (True, {"ok": None}, True))

    def test_calls_on_a_window_destroyed_in_flight_all_end(self):
        self.serve_root("window_closing.html")
        app = self.launch(binary=CONFIG["bridge_app"], args=["--second-window"])
        r = self.report("closing")
        ended = {"window not found", "runtime error: failed to receive message from webview"}
        for outcome in r["results"]:
            self.assertNotIn("pending", outcome)
            if "err" in outcome:
                self.assertIn(outcome["err"], ended)
        self.assertEqual(r["after"], {"ok": ["main"]})
        self.assertIsNone(app.proc.poll())


@needs_x
class WindowCentring(E2ETestCase):
    def frame_is_centred(self, window):
        """Whether the window's frame (title bar and borders included) is centred on the screen
        (openbox reserves no part of it here)."""
        left, right, top, bottom = window.frame_extents()
        info = window.info()
        frame = (info["x"] - left, info["y"] - top, info["width"] + left + right, info["height"] + top + bottom)
        return (frame[0], frame[1]) == ((self.display.width - frame[2]) // 2, (self.display.height - frame[3]) // 2)

    def test_the_main_window_opens_with_its_frame_centred_every_time(self):
        self.serve_root("plain.html")
        for _ in range(3):
            app = self.launch()
            window = app.window(title="Quorvane")
            wait_until(lambda: self.frame_is_centred(window), 10, what="a centred frame")
            app.stop()

    def test_center_moves_the_frame_to_the_middle(self):
        # Moved away, then centred: without centring the window would stay at 3,4.
        rows = [("plugin:window|set_position", {"value": {"Physical": {"x": 3, "y": 4}}}, {"ok": None}),
                ("plugin:window|center", None, {"ok": None})]
        app, _ = self.check_rows(rows, binary=CONFIG["bridge_app"])
        window = app.window(title="Quorvane")
        wait_until(lambda: self.frame_is_centred(window), 10, what="a centred frame")


class WebviewGetters(E2ETestCase):
    def test_the_main_web_view_fills_its_window(self):
        app, results = self.run_rows([
            ("plugin:webview|get_all_webviews", None),
            ("plugin:webview|webview_position", None),
            ("plugin:webview|webview_size", {"label": "main"}),
            ("plugin:webview|webview_size", {"label": "gone"}),
        ])
        self.assertEqual(results[0], {"ok": [{"window_label": "main", "label": "main"}]})
        self.assertEqual(results[1], {"ok": {"x": 0, "y": 0}})
        self.assertEqual(results[2], {"ok": self.viewport})
        self.assertEqual(results[3], {"err": "webview not found"})
        if ON_X:
            main = app.window(title="Quorvane")
            info = self.content_info(main, self.menu_bar_height(main))
            self.assertEqual(self.viewport, {"width": info["width"], "height": info["height"]})


class WindowSetters(E2ETestCase):
    """The setters and actions, through a test build whose access table grants them."""

    def test_setters_change_the_real_window(self):
        ok = {"ok": None}
        rows = [
            ("plugin:window|set_title", {"value": "Renamed"}, ok),
            ("plugin:window|title", None, {"ok": "Renamed"}),  # asked after the change, on the same loop
            ("plugin:window|set_size", {"value": {"Physical": {"width": 1200, "height": 800}}}, ok),
            ("plugin:window|set_min_size", {"value": {"Logical": [300, 200]}}, ok),
            ("plugin:window|set_position", {"value": {"Physical": {"x": 50, "y": 60}}}, ok),
            ("plugin:window|set_always_on_top", {"value": True}, ok),
            ("plugin:window|set_size_constraints", {"value": {"maxWidth": {"Physical": 1500}, "maxHeight": None}}, ok),
            ("plugin:window|set_title", {}, {"err": "invalid args `value` for command `set_title`: command set_title "
                                                    "missing required key value"}),
            ("plugin:window|set_size", {"value": {"physical": {"width": 1, "height": 1}}},
             {"err": "invalid args `value` for command `set_size`: unknown variant `physical`, expected one of "
                     "`Physical`, `Logical`"}),
            ("plugin:window|set_position", {"label": "gone", "value": {"Physical": [1, 2]}}, {"err": "window not found"}),
            ("plugin:window|show", {"label": "gone"}, {"err": "window not found"}),
        ]
        app, _ = self.check_rows(rows, binary=CONFIG["bridge_app"])
        if not ON_X:
            self.skipTest("the rest is what the window became, as X tells (WindowsOnWayland: what GTK knows there)")
        window = app.window(title="Renamed")
        left, _right, top, _bottom = window.frame_extents()
        # The size is the content area's: the window is taller by its menu bar.
        wait_until(lambda: window.info()["width"] == 1200 and 15 <= window.info()["height"] - 800 <= 60,
                   what="the new size")
        bar = window.info()["height"] - 800
        wait_until(lambda: (window.info()["x"] - left, window.info()["y"] - top) == (50, 60), what="the new position")
        # The constraints replaced the minimum set before: only the maximum width is left.
        wait_until(lambda: "maximum size: 1500 by" in window.normal_hints(), what="the new maximum")
        self.assertNotIn(f"minimum size: 300 by {200 + bar}", window.normal_hints())
        wait_until(lambda: "_NET_WM_STATE_ABOVE" in self.display.x(["xprop", "-id", window.id, "_NET_WM_STATE"]),
                   what="the window above the others")

    def test_theme_input_pointer_icon_and_attention(self):
        ok = {"ok": None}
        rows = [
            ("plugin:window|set_theme", {"value": "DARK"}, ok),
            ("plugin:window|theme", None, {"ok": "dark"}),
            ("plugin:window|set_theme", {"value": "blue"}, ok),
            ("plugin:window|theme", None, {"ok": "light"}),
            ("plugin:window|set_theme", {"value": None}, ok),  # follows the desktop again
            ("plugin:window|theme", None, {"ok": "light"}),
            ("plugin:window|set_enabled", {"value": False}, ok),
            ("plugin:window|is_enabled", None, {"ok": False}),
            ("plugin:window|set_enabled", {"value": True}, ok),
            ("plugin:window|is_enabled", None, {"ok": True}),
            ("plugin:window|set_icon", {"value": {"rgba": [255, 0, 0, 255] * 4, "width": 2, "height": 2}}, ok),
            ("plugin:window|set_icon", {"value": {"rgba": [1, 2, 3], "width": 1, "height": 1}},
             lambda r: "invalid args" in r.get("err", "") or "length" in r.get("err", "")),
            ("plugin:window|request_user_attention", {"value": None}, ok),
            ("plugin:window|request_user_attention", {"value": {"type": "Urgent"}},
             {"err": "invalid args `value` for command `request_user_attention`: unknown variant `Urgent`, expected "
                     "one of `Critical`, `Informational`"}),
            ("plugin:window|request_user_attention", {"value": {"type": "Informational"}}, ok),
            ("plugin:window|set_cursor_position", {"value": {"Physical": {"x": 10, "y": 20}}}, ok),
        ]
        app, _ = self.check_rows(rows, binary=CONFIG["bridge_app"])
        if not ON_X:
            self.skipTest("the rest is the icon and pointer as X tells: Wayland has no window icons or pointer "
                          "warps")
        window = app.window(title="Quorvane")
        wait_until(lambda: "Icon (2 x 2)" in self.display.x(["xprop", "-id", window.id, "_NET_WM_ICON"]),
                   what="the new icon")
        info = self.content_info(window, self.menu_bar_height(window))
        where = self.display.x(["xdotool", "getmouselocation"])
        self.assertIn(f"x:{info['x'] + 10} y:{info['y'] + 20}", where)

    @needs_x
    def test_badge_progress_and_attention_reach_the_launcher_entry(self):
        bus = SessionBus(self.display_tmp())
        self.addCleanup(bus.close)
        ok = {"ok": None}
        rows = [
            ("plugin:window|set_badge_count", {"value": 3}, ok),
            ("plugin:window|set_badge_label", {"value": "-12"}, ok),
            ("plugin:window|set_badge_label", {"value": "new"}, ok),  # the entry shows counts only
            ("plugin:window|set_badge_count", {"value": 7}, ok),
            ("plugin:window|set_badge_count", {"value": None}, ok),
            ("plugin:window|set_progress_bar", {"value": {"progress": 250}}, ok),
            ("plugin:window|set_progress_bar", {"value": {"status": "none"}}, ok),
            ("plugin:window|set_progress_bar", {"value": {"status": "paused", "progress": 40}}, ok),
            ("plugin:window|set_progress_bar", {"value": {}}, ok),  # nothing changes; shown again
            ("plugin:window|minimize", None, ok),
            Eventually("plugin:window|is_focused", None, {"ok": False}),  # a window in use needs no request
            ("plugin:window|request_user_attention", {"value": {"type": "Critical"}}, ok),
        ]
        app, _ = self.check_rows(rows, binary=CONFIG["bridge_app"],
                                 env={"DBUS_SESSION_BUS_ADDRESS": bus.address})
        shown = lambda props: (props["count-visible"] and props["count"], props["progress-visible"] and props["progress"],
                               props["urgent"])
        expected = [(3, False, False), (-12, False, False), (False, False, False), (7, False, False),
                    (False, False, False), (False, 1.0, False), (False, False, False), (False, 0.4, False),
                    (False, 0.4, False), (False, 0.4, True)]
        wait_until(lambda: bus.updates() and shown(bus.updates()[-1][1]) == expected[-1], 10,
                   what="the launcher entry's updates")
        updates = bus.updates()
        self.assertEqual({uri for uri, _ in updates}, {"application://halyx_bridge_app.desktop"})
        self.assertEqual([shown(p) for _, p in updates][-len(expected):], expected)
        # The window (minimised, so not among the visible ones) carries the urgency hint.
        hints = lambda wid: self.display.x(["xprop", "-id", wid, "WM_HINTS"]).lower()
        ids = self.display.x(["xdotool", "search", "--pid", str(app.proc.pid), "--name", "^Quorvane$"]).split()
        urgent = [wid for wid in ids if "urgency hint" in hints(wid)]
        self.assertEqual(len(urgent), 1, ids)
        # The user looks: the request ends, on the window and in the launcher entry.
        self.display.x(["xdotool", "windowactivate", "--sync", urgent[0]], check=True)
        wait_until(lambda: shown(bus.updates()[-1][1]) == (False, 0.4, False), 10, what="the request to end")
        self.assertNotIn("urgency hint", hints(urgent[0]))

    @needs_x
    def test_pointer_presses_pass_through_an_ignoring_window_and_miss_a_disabled_one(self):
        self.serve_root("pointer_input.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        window = app.window(title="Quorvane")
        info = window.info()
        for _ in range(4):
            self.report("stage")
            time.sleep(0.3)  # the setter has been queued; let the main thread apply it
            self.display.x(["xdotool", "mousemove", str(info["x"] + 300), str(info["y"] + 300), "click", "1"],
                           check=True)
        r = self.report("pointer")["results"]
        self.assertEqual((r["ignoring"], r["disabled"]), (0, 0))
        self.assertGreaterEqual(r["listening"], 1)
        self.assertGreaterEqual(r["enabled"], 1)

    def test_what_the_desktop_has_no_counterpart_for_still_checks_its_arguments(self):
        ok = {"ok": None}
        invalid = lambda cmd, text: {"err": f"invalid args `value` for command `{cmd}`: {text}"}
        self.check_rows([
            ("plugin:window|set_shadow", {"value": False}, ok),
            ("plugin:window|set_content_protected", {"value": True}, ok),
            ("plugin:window|set_title_bar_style", {"value": "Overlay"}, ok),
            ("plugin:window|set_title_bar_style", {"value": 5}, invalid("set_title_bar_style",
                                                                        "invalid type: integer `5`, expected a string")),
            ("plugin:window|set_badge_count", {"value": 0}, ok),
            ("plugin:window|set_badge_count", {"value": None}, ok),
            ("plugin:window|set_badge_label", {"value": "3"}, ok),
            ("plugin:window|set_progress_bar", {"value": {"progress": 250}}, ok),
            ("plugin:window|set_progress_bar", {"value": {"status": "done"}},
             invalid("set_progress_bar", "unknown variant `done`, expected one of `none`, `normal`, `indeterminate`, "
                                         "`paused`, `error`")),
            ("plugin:window|set_effects", {"value": {"effects": ["mica", "sidebar"]}}, ok),
            ("plugin:window|set_effects", {"value": None}, ok),
            ("plugin:window|set_cursor_grab", {"value": False}, ok),
            ("plugin:window|set_overlay_icon", {"value": None}, {"err": "Command set_overlay_icon not found"}),
            ("plugin:window|set_cursor_icon", {"value": "Pointer"}, ok),
            ("plugin:window|set_cursor_icon", {"value": "ZoomIn"}, ok),
            ("plugin:window|set_cursor_visible", {"value": True}, ok),
            ("plugin:window|set_ignore_cursor_events", {"value": False}, ok),
            ("plugin:window|set_background_color", {"value": "#abc"}, ok),
            ("plugin:window|set_background_color", {"value": None}, ok),
            ("plugin:window|set_background_color", {"value": "#1234"}, lambda r: "err" in r),
            ("plugin:window|start_resize_dragging", {"value": "Up"},
             invalid("start_resize_dragging", "unknown variant `Up`, expected one of `East`, `North`, `NorthEast`, "
                                              "`NorthWest`, `South`, `SouthEast`, `SouthWest`, `West`")),
            ("plugin:window|set_shadow", {"label": "gone", "value": True}, {"err": "window not found"}),
        ], binary=CONFIG["bridge_app"])

    def test_sizes_and_positions_beyond_what_the_display_takes_are_bounded(self):
        ok = {"ok": None}
        huge = 1e9
        app, results = self.check_rows([
            ("plugin:window|set_size", {"value": {"Logical": {"width": huge, "height": 65536}}}, ok),
            ("plugin:window|set_min_size", {"value": {"Physical": {"width": 4000000000, "height": 1}}}, ok),
            ("plugin:window|set_size_constraints", {"value": {"maxWidth": {"Logical": -huge}}}, ok),
            ("plugin:window|set_position", {"value": {"Logical": {"x": -huge, "y": huge}}}, ok),
            ("plugin:window|set_cursor_position", {"value": {"Physical": {"x": 2147483647, "y": -2147483648}}}, ok),
            ("plugin:window|set_min_size", {"value": {"Physical": {"width": 4000000000, "height": 70000}}}, ok),
            ("plugin:window|inner_size", None,
             lambda r: 1 <= r["ok"]["width"] <= 16384 and 1 <= r["ok"]["height"] <= 16384),
        # A window this large takes the main thread seconds to draw in software on a loaded machine:
        # the calls behind the drawing may wait that long for their answers.
        ], settle_seconds=20, binary=CONFIG["bridge_app"])  # and the page is still drawn and answering (on Wayland it stopped)
        self.assertIsNone(app.proc.poll())  # still running

    def test_size_limits_give_way_to_maximised_and_full_screen_states(self):
        # A Wayland compositor ends a client whose surface is not the size such a state gives; GTK would
        # have bent that size to the limits.
        ok = {"ok": None}
        settle = ("delay", {"ms": 700}, ok)
        in_screen = lambda r: r["ok"]["width"] <= self.display.width and r["ok"]["height"] <= self.display.height
        # The states are asked for in quick turns, as a page does; the checks wait for what the compositor
        # applies in its own time.
        app, _ = self.check_rows([
            ("plugin:window|set_min_size", {"value": {"Logical": {"width": 4000, "height": 4000}}}, ok), settle,
            ("plugin:window|maximize", None, ok),
            # The state is known as the compositor's answer comes; the size at the next drawing.
            Eventually("plugin:window|is_maximized", None, {"ok": True}), settle,
            ("plugin:window|inner_size", None, in_screen if not ON_X else lambda r: "ok" in r),
            ("plugin:window|unmaximize", None, ok),
            ("plugin:window|set_fullscreen", {"value": True}, ok),
            Eventually("plugin:window|is_fullscreen", None, {"ok": True}),
            ("plugin:window|set_fullscreen", {"value": False}, ok),
            ("plugin:window|set_min_size", {"value": None}, ok),
            ("plugin:window|set_max_size", {"value": {"Logical": {"width": 800, "height": 600}}}, ok), settle,
            ("plugin:window|maximize", None, ok),
            Eventually("plugin:window|is_maximized", None, {"ok": True}),
            ("plugin:window|unmaximize", None, ok),
            Eventually("plugin:window|is_maximized", None, {"ok": False}),
        ], binary=CONFIG["bridge_app"])
        self.assertIsNone(app.proc.poll())

    def test_the_last_of_many_state_requests_takes_effect_without_delay(self):
        # A page asking again and again: the requests a newer one replaced are dropped, so the last one
        # goes out at once (with each queued behind the others, this one would wait for seconds).
        ok = {"ok": None}
        rows = [(f"plugin:window|{a}", None, ok) for _ in range(60) for a in ("maximize", "unmaximize")]
        # Queued one behind another, the last would go out after some six seconds.
        rows += [("plugin:window|maximize", None, ok), Eventually("plugin:window|is_maximized", None, {"ok": True}, 3)]
        app, _ = self.check_rows(rows, binary=CONFIG["bridge_app"])
        self.assertIsNone(app.proc.poll())

    def test_actions_take_effect(self):
        self.serve_root("window_actions.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        for action, answer, took_effect in self.report("actions")["results"]:
            with self.subTest(action=action):
                self.assertEqual(answer, {"ok": None})
                # A Wayland compositor never tells a client that it minimised it: GTK cannot know.
                self.assertEqual(took_effect, ON_X or action != "minimize")
        if ON_X:
            self.assertIn("_NET_WM_STATE_FULLSCREEN",
                          self.display.x(["xprop", "-id", app.window().id, "_NET_WM_STATE"]))


@only_wayland
class WindowsOnWayland(E2ETestCase):
    """Native Wayland: the compositor places windows and tells clients neither their position nor the
    pointer's outside them. The commands read and check their arguments as everywhere, do what GTK can,
    and the getters report what GTK knows."""

    def test_getters_report_what_gtk_knows(self):
        getters = ["scale_factor", "inner_position", "outer_position", "inner_size", "outer_size", "is_fullscreen",
                   "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_visible", "is_always_on_top",
                   "title", "current_monitor", "primary_monitor", "available_monitors", "cursor_position"]
        app, results = self.run_rows([("plugin:window|" + g, None) for g in getters], binary=CONFIG["bridge_app"])
        got = {g: r.get("ok", r) for g, r in zip(getters, results)}
        self.assertEqual(got["inner_size"], {"width": 1400, "height": 900})
        self.assertEqual(got["inner_size"], self.viewport)
        # The window is its menu bar and content: the title bar and shadow GTK draws itself are not counted.
        bar = got["outer_size"]["height"] - 900
        self.assertTrue(15 <= bar <= 60, got["outer_size"])
        self.assertEqual(got["outer_size"]["width"], 1400)
        # No position is known: the window's is the origin, the content lies below the menu bar.
        self.assertEqual((got["outer_position"], got["inner_position"]), ({"x": 0, "y": 0}, {"x": 0, "y": bar}))
        monitor = {"name": "headless", "size": {"width": self.display.width, "height": self.display.height},
                   "position": {"x": 0, "y": 0},
                   "workArea": {"position": {"x": 0, "y": 0},
                                "size": {"width": self.display.width, "height": self.display.height}},
                   "scaleFactor": 1}
        # Wayland names no primary display: the first one stands for it.
        self.assertEqual((got["current_monitor"], got["primary_monitor"], got["available_monitors"]),
                         (monitor, monitor, [monitor]))
        self.assertEqual([got[g] for g in ("scale_factor", "is_fullscreen", "is_minimized", "is_maximized",
                                           "is_decorated", "is_visible", "is_always_on_top", "title")],
                         [1, False, False, False, True, True, False, "Quorvane"])
        # The headless compositor has no seat: no keyboard focus and no pointer to read.
        self.assertEqual((got["is_focused"], got["cursor_position"]), (False, {"x": 0, "y": 0}))

    def test_commands_the_compositor_forbids_still_check_their_arguments_and_answer(self):
        ok = {"ok": None}
        invalid = lambda cmd, key, text: {"err": f"invalid args `{key}` for command `{cmd}`: {text}"}
        self.check_rows([
            ("plugin:window|set_position", {"value": {"Logical": {"x": 50, "y": 60}}}, ok),
            ("plugin:window|set_position", {"value": {"Logical": {"x": 50}}},
             lambda r: r.get("err", "").startswith("invalid args `value` for command `set_position`: ")),
            ("plugin:window|center", None, ok),
            ("plugin:window|outer_position", None, {"ok": {"x": 0, "y": 0}}),  # the compositor keeps its place
            ("plugin:window|set_cursor_position", {"value": {"Physical": {"x": 10, "y": 20}}}, ok),
            ("plugin:window|set_cursor_position", {"value": 5},
             invalid("set_cursor_position", "value", "invalid type: integer `5`, expected a position")),
            ("plugin:window|set_always_on_top", {"value": True}, ok),
            ("plugin:window|is_always_on_top", None, {"ok": True}),  # what was asked for: no compositor says
            ("plugin:window|set_always_on_bottom", {"value": "yes"},
             invalid("set_always_on_bottom", "value", "invalid type: string \"yes\", expected a boolean")),
            ("plugin:window|set_skip_taskbar", {"value": True}, ok),
            ("plugin:window|set_visible_on_all_workspaces", {"value": True}, ok),
            ("plugin:window|start_dragging", None, ok),
            ("plugin:window|start_resize_dragging", {"value": "East"}, ok),
            ("plugin:window|set_focus", None, ok),
            ("plugin:window|request_user_attention", {"value": {"type": "Critical"}}, ok),
            ("plugin:window|set_icon", {"value": {"rgba": [255, 0, 0, 255] * 4, "width": 2, "height": 2}}, ok),
            ("plugin:window|set_title", {"value": "Renamed"}, ok),
            ("plugin:window|title", None, {"ok": "Renamed"}),
            ("plugin:window|set_position", {"label": "gone", "value": {"Physical": [1, 2]}},
             {"err": "window not found"}),
        ], binary=CONFIG["bridge_app"])


class WindowsOnAScaledWaylandOutput(E2ETestCase):
    """A Wayland output at a scale of 2: GTK draws each logical pixel as 2 x 2 device pixels, and the
    getters answer device pixels."""
    wayland_scale = 2

    @only_wayland
    def test_getters_give_device_pixels(self):
        getters = ["scale_factor", "inner_size", "outer_size", "current_monitor"]
        _, results = self.run_rows([("plugin:window|" + g, None) for g in getters], binary=CONFIG["bridge_app"])
        got = {g: r.get("ok", r) for g, r in zip(getters, results)}
        self.assertEqual(got["scale_factor"], 2)
        self.assertEqual(got["inner_size"], {"width": self.viewport["width"] * 2, "height": self.viewport["height"] * 2})
        self.assertEqual(got["outer_size"]["width"], got["inner_size"]["width"])
        # The output's mode, in device pixels.
        device = {"width": self.display.width * 2, "height": self.display.height * 2}
        self.assertEqual(got["current_monitor"], {"name": "headless", "size": device, "position": {"x": 0, "y": 0},
                                                  "workArea": {"position": {"x": 0, "y": 0}, "size": device},
                                                  "scaleFactor": 2})


if __name__ == "__main__":
    unittest.main()
