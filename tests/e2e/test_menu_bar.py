"""The menu bar of the real window: the default application menu, what its items do, and menus that
pages build and install. Items are chosen on the test display, as a user would."""
import time
import unittest

from harness import CONFIG, E2ETestCase, wait_until


def entry(text, shortcut="", enabled=True, children=None):
    e = {"text": text, "shortcut": shortcut, "separator": False, "enabled": enabled}
    if children is not None:
        e["children"] = children
    return e


SEPARATOR = {"text": "", "shortcut": "", "separator": True, "enabled": True}


def outline(items):
    """The items without their places on the screen and check marks."""
    out = []
    for i in items:
        e = {k: i[k] for k in ("text", "shortcut", "separator", "enabled")}
        if "children" in i:
            e["children"] = outline(i["children"])
        out.append(e)
    return out


# The default application menu on Linux: Ctrl where macOS has Command, F11 for full screen. Hide Others
# and Services have nothing to act on here and are shown disabled.
DEFAULT_BAR = [
    entry("Quorvane", children=[entry("About Quorvane"), SEPARATOR, entry("Services", enabled=False, children=[]),
                                SEPARATOR, entry("Hide Quorvane", "Ctrl+H"), entry("Hide Others", "Ctrl+Alt+H", False),
                                SEPARATOR, entry("Quit Quorvane", "Ctrl+Q")]),
    entry("File", children=[entry("Close Window", "Ctrl+W")]),
    entry("Edit", children=[entry("Undo", "Ctrl+Z"), entry("Redo", "Shift+Ctrl+Z"), SEPARATOR, entry("Cut", "Ctrl+X"),
                            entry("Copy", "Ctrl+C"), entry("Paste", "Ctrl+V"), entry("Select All", "Ctrl+A")]),
    entry("View", children=[entry("Toggle Full Screen", "F11")]),
    entry("Window", children=[entry("Minimize", "Ctrl+M"), entry("Zoom"), SEPARATOR, entry("Close Window", "Ctrl+W")]),
    entry("Help", children=[]),
]


class DefaultMenuBar(E2ETestCase):
    maxDiff = None

    def start(self):
        self.serve_root("menu_bar.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        bar = self.report("bar")["bar"]["ok"]
        window = app.window(title="Quorvane")
        window.activate()  # the window manager may leave a new window behind the test's earlier ones
        return app, window, bar

    def choose(self, window, bar, title, downs):
        """Opens the bar's menu `title` with a click and chooses its item `downs` steps down."""
        item = next(i for i in bar if i["text"] == title)
        info = window.info()
        self.display.x(["xdotool", "mousemove", str(info["x"] + item["x"] + item["width"] // 2),
                        str(info["y"] + item["y"] + item["height"] // 2), "sleep", "0.3", "click", "1"], check=True)
        time.sleep(0.4)
        self.display.x(["xdotool", "key", "--delay", "80"] + ["Down"] * downs + ["Return"], check=True)

    def test_the_bar_shows_the_default_menu_above_the_content_area(self):
        app, window, bar = self.start()
        self.assertEqual(outline(bar), DEFAULT_BAR)
        # The bar's items sit above the content area, which keeps the page's 1400x900.
        bar_height = self.menu_bar_height(window, content_height=900)
        self.assertTrue(all(i["y"] + i["height"] <= bar_height for i in bar))
        self.assertEqual(window.info()["width"], 1400)

    def test_edit_items_act_on_the_page_and_close_window_asks_like_the_close_button(self):
        app, window, bar = self.start()
        self.choose(window, bar, "Edit", 4)  # Undo, Redo, Cut, Copy (separators are skipped)
        self.report("copied")
        self.choose(window, bar, "Edit", 5)  # ... Paste
        self.assertEqual(self.report("pasted")["value"], "copied by the menu")
        self.choose(window, bar, "File", 1)  # Close Window
        self.report("close-requested")
        time.sleep(0.5)
        self.assertIsNone(app.proc.poll())  # the page's listener kept it open
        app.window(title="Quorvane")

    def test_about_shows_the_name_and_quit_ends_at_once(self):
        app, window, bar = self.start()
        self.choose(window, bar, "Quorvane", 1)  # About Quorvane
        about = app.window(title="About Quorvane")
        self.assertEqual(self.report("about")["about"], {"name": "Quorvane", "version": "0.1.0"})
        about.close()
        wait_until(lambda: not self.display.x(["xdotool", "search", "--onlyvisible", "--name", "About Quorvane"]).strip(),
                   what="the About panel to close")
        # Ctrl+Q in the page: the page does not use it, so the menu's Quit does.
        window.activate()
        self.display.x(["xdotool", "key", "ctrl+q"], check=True)
        self.assertEqual(app.wait(15), 0)
        heard = []
        while not self.server.reports.empty():
            heard.append(self.server.reports.get_nowait().get("event"))
        self.assertNotIn("close-requested", heard)

    def test_shortcuts_act_in_every_window_state(self):
        """The bar is hidden in full screen, and GTK acts on a shortcut only while its item is on screen:
        each shortcut must act in every state all the same."""
        app, window, bar = self.start()
        state = lambda: self.display.x(["xprop", "-id", window.id, "_NET_WM_STATE"])
        def key(combo):
            window.activate()
            self.display.x(["xdotool", "key", combo], check=True)
        def reaches(flag, present=True):
            wait_until(lambda: (flag in state()) == present, 10, what=f"{flag} {'set' if present else 'cleared'}")
        def maximised(on):
            self.display.x(["wmctrl", "-i", "-r", window.id, "-b",
                            ("add" if on else "remove") + ",maximized_vert,maximized_horz"], check=True)
            reaches("_NET_WM_STATE_MAXIMIZED_VERT", on)
        def full_screen(on):
            key("F11")
            reaches("_NET_WM_STATE_FULLSCREEN", on)
        def minimised_and_restored(on):
            if on:
                key("ctrl+m")
                reaches("_NET_WM_STATE_HIDDEN")
                window.activate()
                reaches("_NET_WM_STATE_HIDDEN", False)
        rows = [("normal", lambda on: None), ("maximised", maximised), ("full screen", full_screen),
                ("minimised and restored", minimised_and_restored)]
        for name, enter in rows:
            with self.subTest(state=name):
                enter(True)
                key("ctrl+w")  # Close Window asks the page, which keeps the window
                self.report("close-requested")
                in_full_screen = "_NET_WM_STATE_FULLSCREEN" in state()
                full_screen(not in_full_screen)  # F11 enters full screen, or leaves it
                full_screen(in_full_screen)  # and the same key goes back
                enter(False)
        full_screen(True)
        key("ctrl+q")
        self.assertEqual(app.wait(15), 0)


class PageMenus(E2ETestCase):
    maxDiff = None

    def click(self, window, x, y):
        window.activate()
        info = window.info()
        self.display.x(["xdotool", "mousemove", str(info["x"] + x), str(info["y"] + y), "sleep", "0.3", "click", "1"],
                       check=True)

    def chosen(self):
        return self.report("chosen", timeout=10)

    def keys_reach_the_page(self):
        """Waits until a key typed now reaches the page (a context menu closing holds the keyboard a
        moment)."""
        for _ in range(20):
            self.display.x(["xdotool", "key", "x"], check=True)
            try:
                return self.server.wait_report(0.5, lambda r: r.get("event") == "key" and r.get("key") == "x")
            except TimeoutError:
                pass
        self.fail("keys do not reach the page")

    def test_a_page_menu_installed_and_shown(self):
        self.serve_root("menu_custom.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        r = self.report("built")["results"]
        # The first installation answers the default menu it replaced (made at start-up, its
        # identifier the 26th of the counter), the second the page's own menu.
        self.assertEqual(r["replaced"]["ok"][1], "26")
        self.assertNotEqual(r["replacedAgain"]["ok"][1], "26")
        bar = r["bar"]["ok"]
        self.assertEqual(outline(bar), [
            entry("Custom", children=[entry("Copy", "Ctrl+C"), entry("Flag"), entry("Iconic"),
                                      entry("More", children=[entry("Deep & deeper")])]),
            entry("Go", "Shift+Ctrl+G"),
        ])
        self.assertEqual([i["text"] for i in r["renamed"]["ok"]], ["Custom", "Go!"])
        self.assertEqual(r["notAMenu"], {"err": f"The resource id {r['flagRid']} is invalid."})
        self.assertEqual((r["popupNowhere"], r["popupShownNowhere"]), ({"ok": None}, {"ok": None}))

    def test_choosing_items_of_a_page_menu_and_its_context_menu(self):
        self.serve_root("menu_custom.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        bar = self.report("built")["results"]["settled"]["ok"]  # where the laid-out bar's items are
        window = app.window(title="Quorvane")
        window.activate()
        # A plain item right in the bar (reached from the open menu beside it); a check item, which the
        # choice checks.
        custom = bar[0]
        self.click(window, custom["x"] + custom["width"] // 2, custom["y"] + custom["height"] // 2)
        time.sleep(0.4)
        self.display.x(["xdotool", "key", "--delay", "80", "Right", "Return"], check=True)
        self.assertEqual(self.chosen()["id"], "go")
        self.click(window, custom["x"] + custom["width"] // 2, custom["y"] + custom["height"] // 2)
        time.sleep(0.4)
        self.display.x(["xdotool", "key", "--delay", "80", "Down", "Down", "Return"], check=True)
        self.assertEqual(self.chosen(), {"event": "chosen", "id": "flag", "checked": {"ok": True}})
        # A change to the bar while the user is in one of its menus leaves that menu open.
        self.keys_reach_the_page()
        self.display.x(["xdotool", "key", "r"], check=True)
        self.click(window, custom["x"] + custom["width"] // 2, custom["y"] + custom["height"] // 2)
        self.assertEqual(self.report("renamed")["answer"], {"ok": None})
        time.sleep(0.5)
        self.display.x(["xdotool", "key", "--delay", "80", "Down", "Down", "Return"], check=True)
        self.assertEqual(self.chosen(), {"event": "chosen", "id": "flag", "checked": {"ok": False}})
        # The item's shortcut, which the page leaves alone.
        window.activate()
        self.display.x(["xdotool", "key", "ctrl+shift+g"], check=True)
        self.assertEqual(self.chosen()["id"], "go")

        # The context menu at 100,120 of the content area: its first item is there.
        self.display.x(["xdotool", "key", "p"], check=True)
        popup = self.report("popup")
        self.assertEqual(popup["answer"], {"ok": None})
        self.assertEqual([i["text"] for i in popup["shown"]["ok"]], ["First", "Second"])
        bar_height = self.menu_bar_height(window, content_height=900)
        info = window.info()
        self.display.x(["xdotool", "mousemove", str(info["x"] + 110), str(info["y"] + bar_height + 128), "sleep", "0.3",
                        "click", "1"], check=True)
        self.assertEqual(self.chosen()["id"], "pop1")

        # A window menu replaces the application's on its window.
        self.keys_reach_the_page()
        self.display.x(["xdotool", "key", "m"], check=True)
        w = self.report("window-menu")
        self.assertEqual(w["first"], {"ok": None})
        self.assertEqual(w["second"]["ok"][1], w["own"])
        self.assertEqual(w["nowhere"], {"ok": None})
        self.assertEqual([i["text"] for i in w["bar"]["ok"]], ["Own"])

    def test_a_popup_made_by_a_command_leaves_the_window_closable(self):
        """A context menu that no click made, left open or dismissed with Escape, then the window's close
        from the page or from the window manager: the menu closes first, and the window with it."""
        for close_by in ("command", "window manager"):
            for dismissed in (False, True):
                with self.subTest(close_by=close_by, dismissed=dismissed):
                    with self.server._lock:
                        self.server.rows = []
                    while not self.server.reports.empty():  # nothing of the row before counts
                        self.server.reports.get_nowait()
                    self.serve_root("popup_close.html")
                    app = self.launch(binary=CONFIG["bridge_app"])
                    window = app.window(title="Quorvane")
                    window.activate()
                    with self.server._lock:
                        self.server.rows = ["popup"]
                    popped = self.report("popped")
                    self.assertEqual(popped["answer"], {"ok": None})
                    self.assertEqual([i["text"] for i in popped["shown"]["ok"]], ["One", "Two"])
                    if dismissed:
                        self.display.x(["xdotool", "key", "Escape"], check=True)
                        def gone():
                            with self.server._lock:
                                self.server.rows = ["shown?"]
                            return self.report("shown", 5)["shown"] == {"ok": None}
                        wait_until(gone, 10, what="the popup to close")
                    if close_by == "command":  # the page may be gone before the answer reaches it
                        with self.server._lock:
                            self.server.rows = ["close"]
                    else:
                        window.close()
                    self.assertEqual(app.wait(15), 0)
                    self.assertNotIn("no trigger event", app.stderr())
                    self.assertNotIn("_gtk_widget_captured_event", app.stderr())


if __name__ == "__main__":
    unittest.main()
