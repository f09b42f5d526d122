"""App, path, image and resource commands, called from a page in the main window."""
import os
import re
import unittest

from harness import CONFIG, E2ETestCase, wait_until


def refused(key):
    return {"err": f"Command {key} not allowed by ACL"}


class AppCommands(E2ETestCase):
    def test_identity_and_what_the_table_refuses(self):
        self.check_rows([
            ("plugin:app|name", None, {"ok": "Quorvane"}),
            ("plugin:app|version", None, {"ok": "0.1.0"}),
            ("plugin:app|identifier", None, {"ok": "com.quorvane.macos"}),
            ("plugin:app|halyx_version", None, lambda r: re.match(r"^\d+\.\d+\.\d+$", r.get("ok", ""))),
            ("plugin:app|bundle_type", None, {"ok": "app"}),
            ("plugin:app|supports_multiple_windows", None, {"ok": True}),
            ("plugin:app|register_listener", None, {"err": "Command register_listener not found"}),
            ("plugin:app|app_hide", None, refused("plugin:app|app_hide")),
            ("plugin:app|fetch_data_store_identifiers", None, refused("plugin:app|fetch_data_store_identifiers")),
            ("plugin:app|default_window_icon", None, refused("plugin:app|default_window_icon")),
        ])

    def test_images_in_the_pages_resource_table(self):
        self.serve_root("app_commands.html")
        self.launch()
        img = self.report("app")["results"]["image"]
        self.assertEqual(img["ridType"], "number")
        self.assertEqual(img["size"], {"ok": {"width": 2, "height": 1}})
        self.assertEqual(img["rgba"], {"ok": [1, 2, 3, 4, 5, 6, 7, 8]})
        self.assertEqual(img["close"], {"ok": None})
        self.assertTrue(img["sizeAfter"]["err"].startswith("The resource id "))
        self.assertTrue(img["sizeAfter"]["err"].endswith(" is invalid."))
        self.assertEqual(img["closeAgain"], img["sizeAfter"])
        self.assertEqual(img["badArgs"], {"err": "invalid args `rgba` for command `new`: invalid value: integer `300`, "
                                                 "expected u8"})
        for name in ("fromBytes", "fromPath"):
            self.assertIn("only supported when ICO or PNG image support is enabled", img[name]["err"])

    def test_linux_folders(self):
        home = os.path.join(self.display_tmp(), "home")
        env = {"HOME": home, "TMPDIR": "/tmp/e2e-temp", "XDG_CONFIG_HOME": os.path.join(home, "cfg")}
        # The app's own folders are set by the harness beside HOME; they are known once it runs.
        app, results = self.run_rows([("plugin:path|resolve_directory", {"directory": code}) for code in range(0, 25)] + [
            ("plugin:path|resolve_directory", {"directory": 11, "path": "../icons/x.png"}),
            ("plugin:path|resolve_directory", {"directory": "home"}),
            ("plugin:path|resolve_directory", {"directory": -5}),
        ], env=env)
        data, cache = os.path.join(app.tmp, "data"), os.path.join(app.tmp, "cache")
        ident = "com.quorvane.macos"
        codes = ", ".join(str(c) for c in range(1, 24))
        runtime = os.environ.get("XDG_RUNTIME_DIR")
        expected = {
            0: {"err": f"invalid args `directory` for command `resolve_directory`: invalid value: 0, "
                       f"expected one of: {codes}"},
            1: f"{home}/Music", 2: cache, 3: f"{home}/cfg", 4: data, 5: data, 6: f"{home}/Documents",
            7: f"{home}/Downloads", 8: f"{home}/Pictures", 9: f"{home}/Public", 10: f"{home}/Videos",
            11: os.path.dirname(CONFIG["app"]), 12: "/tmp/e2e-temp", 13: f"{home}/cfg/{ident}", 14: f"{data}/{ident}",
            15: f"{data}/{ident}", 16: f"{cache}/{ident}", 17: f"{data}/{ident}/logs", 18: f"{home}/Desktop",
            19: f"{home}/.local/bin", 20: f"{data}/fonts", 21: home,
            22: runtime if runtime and runtime.startswith("/") else {"err": "unknown path"},
            23: f"{home}/Templates",
            24: {"err": f"invalid args `directory` for command `resolve_directory`: invalid value: 24, "
                        f"expected one of: {codes}"},
        }
        for code, want in expected.items():
            with self.subTest(directory=code):
                self.assertEqual(results[code], want if isinstance(want, dict) else {"ok": want})
        self.assertEqual(results[25], {"ok": os.path.dirname(CONFIG["app"]) + "/_up_/icons/x.png"})
        self.assertIn("invalid type", results[26]["err"])
        self.assertEqual(results[27], {"err": f"invalid args `directory` for command `resolve_directory`: "
                                              f"invalid value: -5, expected one of: {codes}"})

    def test_path_arithmetic(self):
        self.check_rows([
            ("plugin:path|join", {"paths": ["a", "", "b"]}, {"ok": "a/b"}),
            ("plugin:path|normalize", {"path": "a//b/./c/"}, {"ok": "a/b/c/"}),
            ("plugin:path|resolve", {"paths": ["/x", "y"]}, {"ok": "/x/y"}),
            ("plugin:path|dirname", {"path": "/"}, {"err": "path does not have a parent"}),
            ("plugin:path|extname", {"path": "archive.tar.gz"}, {"ok": "gz"}),
            ("plugin:path|basename", {"path": "notes.txt", "ext": ".txt"}, {"ok": "notes"}),
            ("plugin:path|is_absolute", {"path": "/x"}, {"ok": True}),
            ("plugin:path|join", {}, {"err": "invalid args `paths` for command `join`: command join missing required "
                                             "key paths"}),
            ("plugin:path|join", {"paths": [".."] * 20000}, {"ok": "."}),
        ])

    def test_path_page_script(self):
        self.serve_root("app_commands.html")
        self.launch()
        self.assertEqual(self.report("app")["results"]["sep"], {"sep": "/", "delimiter": ":"})


class GrantedAppCommands(E2ETestCase):
    """The app commands the product's table refuses, through a build that grants them."""

    def test_icons_visibility_theme_dock_and_data_stores(self):
        self.serve_root("app_granted.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        stores = os.path.join(app.tmp, "data", "com.quorvane.macos", "data-stores")
        os.makedirs(os.path.join(stores, "000102030405060708090a0b0c0d0e0f", "cookies"))
        os.makedirs(os.path.join(stores, "not-a-store"))
        window = app.window()

        r = self.report("icons")["results"]
        self.assertNotEqual(r["first"], r["second"])  # two copies, two ids
        self.assertEqual(r["size"], {"ok": {"width": 32, "height": 32}})
        self.assertIn("err", r["firstClosed"])  # closing one copy leaves the other
        self.assertEqual(r["stores"], {"ok": [list(range(16))]})
        self.assertEqual(r["removed"], {"ok": None})
        self.assertFalse(os.path.exists(os.path.join(stores, "000102030405060708090a0b0c0d0e0f")))
        self.assertEqual(r["removedAgain"], {"err": "runtime error: failed to remove data store"})
        self.assertEqual(r["badUuid"]["err"], "invalid args `uuid` for command `remove_data_store`: invalid length 15, "
                                              "expected an array of length 16")
        self.assertEqual(r["theme"], {"ok": None})
        self.assertEqual(r["badTheme"]["err"], "invalid args `theme` for command `set_app_theme`: invalid type: integer "
                                               "`1`, expected a theme name")

        # Hiding the application hides its window; showing brings it back.
        self.assertEqual(r["hide"], {"ok": None})
        self.assertFalse(self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid)]).split())
        r = self.report("shown")["results"]
        self.assertEqual(r["show"], {"ok": None})
        window = app.window()
        # Without a Dock, the application's presence is its windows' task bar entries.
        self.assertEqual(r["dockHidden"], {"ok": None})
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.display.x(["xprop", "-id", window.id, "_NET_WM_STATE"]))
        self.assertEqual(r["dockMissing"]["err"], "invalid args `visible` for command `set_dock_visibility`: command "
                                                  "set_dock_visibility missing required key visible")

    def test_showing_the_app_shows_only_what_hiding_it_hid(self):
        self.serve_root("app_visibility.html")
        app = self.launch(binary=CONFIG["bridge_app"], args=["--hidden-window"])
        r = self.report("visibility")
        self.assertEqual((r["hide"], r["show"]), ({"ok": None}, {"ok": None}))
        app.window(title="Quorvane")
        visible = self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid)]).split()
        self.assertEqual(len(visible), 1)  # the window that was never shown stays hidden

    def test_a_data_store_identifier_goes_before_a_data_directory(self):
        self.serve_root("store_order.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        self.assertEqual(self.report("made")["answer"], {"ok": None})
        self.report("cookie")  # the window's page stored its cookie and local storage
        data = os.path.join(app.tmp, "data", "com.quorvane.macos")
        store = os.path.join(data, "data-stores", "01" * 16)
        wait_until(lambda: os.path.isdir(store), 20, what="the identified store's folder")
        self.assertFalse(os.path.exists(os.path.join(data, "data-directories", "profile-x")))

    def test_a_data_store_can_be_removed_once_no_web_view_uses_it(self):
        self.serve_root("store_window.html")
        app = self.launch(binary=CONFIG["bridge_app"], args=["--store-window"])
        store = os.path.join(app.tmp, "data", "com.quorvane.macos", "data-stores", "000102030405060708090a0b0c0d0e0f")
        self.assertEqual(self.report("in use")["removed"], {"err": "runtime error: failed to remove data store"})
        app.window(title="Store").close()
        self.assertEqual(self.report("closed")["removed"], {"ok": None})
        self.assertFalse(os.path.exists(store))


if __name__ == "__main__":
    unittest.main()
