"""Window commands, called from a page in the main window and checked against what X reports."""
import re
import time
import unittest

from harness import CONFIG, E2ETestCase, wait_until

MONITOR_KEYS = ["name", "size", "position", "workArea", "scaleFactor"]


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
        main = app.window(title="Quorvane")
        info = self.content_info(main, self.menu_bar_height(main))  # physical pixels: the scale is 1 under Xvfb
        size = {"ok": {"width": info["width"], "height": info["height"]}}
        self.assertEqual(size["ok"], {"width": 1400, "height": 900})
        for row, outcome in zip(rows, results):
            with self.subTest(args=row[1]):
                self.assertEqual(outcome, row[2] if len(row) > 2 else size)


    def test_getters_agree_with_the_window_system(self):
        self.display.x(["xdotool", "mousemove", "321", "234"], check=True)
        getters = ["scale_factor", "inner_position", "outer_position", "inner_size", "outer_size", "is_fullscreen",
                   "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable", "is_maximizable",
                   "is_minimizable", "is_closable", "is_visible", "is_enabled", "is_always_on_top", "title", "theme",
                   "current_monitor", "primary_monitor", "available_monitors", "cursor_position", "get_all_windows"]
        rows = [("plugin:window|" + g, None) for g in getters] + [
            ("plugin:window|monitor_from_point", {"x": 10, "y": 10}),
            ("plugin:window|monitor_from_point", {"x": -5, "y": 10}),
            ("plugin:window|monitor_from_point", {"x": 10}),
            ("plugin:window|is_visible", {"label": "gone"}),
        ]
        app, results = self.run_rows(rows)
        got = dict(zip(getters, results))
        window = app.window(title="Quorvane")
        whole = window.info()
        info = self.content_info(window, self.menu_bar_height(window))
        left, right, top, bottom = window.frame_extents()
        active = re.search(r"window id # (0x[0-9a-f]+)", self.display.x(["xprop", "-root", "_NET_ACTIVE_WINDOW"]))
        focused = bool(active) and int(active.group(1), 16) == int(window.id)
        screen = {"width": self.display.width, "height": self.display.height}
        expected = {
            "scale_factor": 1,  # Xvfb has one display at scale 1: physical pixels are X's pixels
            "inner_position": {"x": info["x"], "y": info["y"]},
            "outer_position": {"x": whole["x"] - left, "y": whole["y"] - top},
            "inner_size": {"width": info["width"], "height": info["height"]},
            "outer_size": {"width": whole["width"] + left + right, "height": whole["height"] + top + bottom},
            "is_fullscreen": False, "is_minimized": False, "is_maximized": False, "is_focused": focused,
            "is_decorated": True, "is_resizable": True, "is_maximizable": True, "is_minimizable": True,
            "is_closable": True, "is_visible": True, "is_enabled": True, "is_always_on_top": False,
            "title": "Quorvane", "theme": "light", "cursor_position": {"x": 321, "y": 234},
            "get_all_windows": ["main"],
        }
        for name, value in expected.items():
            with self.subTest(getter=name):
                self.assertEqual(got[name], {"ok": value})
        monitor = got["primary_monitor"]["ok"]
        self.assertEqual(list(monitor), MONITOR_KEYS)
        self.assertEqual((monitor["size"], monitor["position"], monitor["scaleFactor"]), (screen, {"x": 0, "y": 0}, 1))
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
        main = app.window(title="Quorvane")
        info = self.content_info(main, self.menu_bar_height(main))
        self.assertEqual(results[0], {"ok": [{"window_label": "main", "label": "main"}]})
        self.assertEqual(results[1], {"ok": {"x": 0, "y": 0}})
        self.assertEqual(results[2], {"ok": {"width": info["width"], "height": info["height"]}})
        self.assertEqual(results[3], {"err": "webview not found"})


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
        window = app.window(title="Quorvane")
        wait_until(lambda: "Icon (2 x 2)" in self.display.x(["xprop", "-id", window.id, "_NET_WM_ICON"]),
                   what="the new icon")
        self.assertIn("urgency hint", self.display.x(["xprop", "-id", window.id, "WM_HINTS"]).lower())
        info = self.content_info(window, self.menu_bar_height(window))
        where = self.display.x(["xdotool", "getmouselocation"])
        self.assertIn(f"x:{info['x'] + 10} y:{info['y'] + 20}", where)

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
            ("plugin:window|set_overlay_icon", {"value": None}, ok),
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
            ("plugin:window|inner_size", None,
             lambda r: 1 <= r["ok"]["width"] <= 32767 and 1 <= r["ok"]["height"] <= 32767),
        ], binary=CONFIG["bridge_app"])
        self.assertIsNone(app.proc.poll())  # still running

    def test_actions_take_effect(self):
        self.serve_root("window_actions.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        for action, answer, took_effect in self.report("actions")["results"]:
            with self.subTest(action=action):
                self.assertEqual(answer, {"ok": None})
                self.assertTrue(took_effect)
        self.assertIn("_NET_WM_STATE_FULLSCREEN", self.display.x(["xprop", "-id", app.window().id, "_NET_WM_STATE"]))


if __name__ == "__main__":
    unittest.main()
