"""App, path, image and resource commands, called from a page in the main window."""
import os
import unittest

from harness import CONFIG, E2ETestCase


class AppCommands(E2ETestCase):
    def test_identity_images_resources_and_folders(self):
        self.serve_root("app_commands.html")
        home = os.path.join(self.display_tmp(), "home")
        app = self.launch(env={"HOME": home, "TMPDIR": "/tmp/e2e-temp", "XDG_CONFIG_HOME": os.path.join(home, "cfg")})
        r = self.report("app")["results"]
        refused = lambda key: {"err": f"Command {key} not allowed by ACL"}
        self.assertEqual(r["name"], {"ok": "Quorvane"})
        self.assertEqual(r["version"], {"ok": "0.1.0"})
        self.assertEqual(r["identifier"], {"ok": "com.quorvane.macos"})
        self.assertRegex(r["halyx_version"]["ok"], r"^\d+\.\d+\.\d+$")
        self.assertEqual(r["bundle_type"], {"ok": "app"})
        self.assertEqual(r["supports_multiple_windows"], {"ok": True})
        self.assertEqual(r["register_listener"], {"err": "Command register_listener not found"})
        self.assertEqual(r["app_hide"], refused("plugin:app|app_hide"))
        self.assertEqual(r["fetch_data_store_identifiers"], refused("plugin:app|fetch_data_store_identifiers"))

        img = r["image"]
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

        self.assertEqual(r["icon"], refused("plugin:app|default_window_icon"))

        # The Linux folders of this backend.
        data, cache = os.path.join(app.tmp, "data"), os.path.join(app.tmp, "cache")
        ident = "com.quorvane.macos"
        expected = {
            1: f"{home}/Music", 2: cache, 3: f"{home}/cfg", 4: data, 5: data, 6: f"{home}/Documents",
            7: f"{home}/Downloads", 8: f"{home}/Pictures", 9: f"{home}/Public", 10: f"{home}/Videos",
            11: os.path.dirname(CONFIG["app"]), 12: "/tmp/e2e-temp", 13: f"{home}/cfg/{ident}", 14: f"{data}/{ident}",
            15: f"{data}/{ident}", 16: f"{cache}/{ident}", 17: f"{data}/{ident}/logs", 18: f"{home}/Desktop",
            19: f"{home}/.local/bin", 20: f"{data}/fonts", 21: home, 23: f"{home}/Templates",
        }
        for code, path in expected.items():
            self.assertEqual(r["dirs"][str(code)], {"ok": path}, code)
        codes = ", ".join(str(c) for c in range(1, 24))
        for code in (0, 24):
            self.assertEqual(r["dirs"][str(code)], {"err": f"invalid args `directory` for command `resolve_directory`: "
                                                           f"invalid value: integer `{code}`, expected one of: {codes}"})
        runtime = os.environ.get("XDG_RUNTIME_DIR")
        self.assertEqual(r["dirs"]["22"], {"ok": runtime} if runtime and runtime.startswith("/") else {"err": "unknown path"})
        self.assertEqual(r["dirs"]["withPath"], {"ok": os.path.dirname(CONFIG["app"]) + "/_up_/icons/x.png"})
        self.assertIn("invalid type", r["dirs"]["text"]["err"])

        p = r["path"]
        self.assertEqual(p["join"], {"ok": "a/b"})
        self.assertEqual(p["normalize"], {"ok": "a/b/c/"})
        self.assertEqual(p["resolve"], {"ok": "/x/y"})
        self.assertEqual(p["dirname"], {"err": "path does not have a parent"})
        self.assertEqual(p["extname"], {"ok": "gz"})
        self.assertEqual(p["basename"], {"ok": "notes"})
        self.assertEqual(p["isAbsolute"], {"ok": True})
        self.assertEqual(p["missing"], {"err": "invalid args `paths` for command `join`: command join missing required "
                                               "key paths"})
        self.assertEqual(p["huge"], {"ok": "."})
        self.assertEqual(r["sep"], {"sep": "/", "delimiter": ":"})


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


if __name__ == "__main__":
    unittest.main()
