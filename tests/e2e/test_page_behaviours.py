"""What the app answers when its web view asks: new windows, dialogs, downloads, the camera, a content
process that ended, and the website data that lasts from one run to the next."""
import os
import signal
import subprocess
import time
import unittest

from harness import CONFIG, E2ETestCase, wait_until


def web_processes(pid):
    """The web content processes started (through the sandbox) by the process `pid`."""
    parents, names = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
        names[int(entry)] = name

    def descends(p):
        while p > 1:
            p = parents.get(p, 0)
            if p == pid:
                return True
        return False
    return [p for p, name in names.items() if name.startswith("WebKitWebProces") and descends(p)]


class PageBehaviours(E2ETestCase):
    def test_no_new_windows_dialogs_or_downloads_and_the_page_stays(self):
        app = self.launch_and_click("behaviours.html", timeout=30)
        r = self.report("behaviours")["results"]
        self.assertIn("open", r)
        self.assertIsNone(r["open"])  # window.open answers null
        self.assertEqual(r["dialogs"], [None, False, None])  # nothing shown; confirm false, prompt null
        self.assertEqual((r["download"], r["unshowable"], r["attachment"]), (True, True, True))
        self.assertEqual(r["blankLink"], {"clicked": True, "stayed": True})
        # One window on the screen, and nothing saved anywhere under the app's home.
        ids = self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid)]).split()
        self.assertEqual(len(ids), 1)
        saved = [os.path.join(d, f) for d, _, files in os.walk(app.tmp) for f in files
                 if f in ("saved.html", "data.bin", "plain.html")]
        self.assertEqual(saved, [])

    def test_the_camera_for_the_product_page_only(self):
        self.serve_root("camera.html")
        self.launch(binary=CONFIG["bridge_app"])
        self.assertEqual(self.report("camera")["results"]["page"], {"ok": ["audio", "video"]})
        # A frame of another origin inside the product's page is refused.
        frame = self.report("camera-elsewhere", server=self.remote)
        self.assertEqual((frame["frame"], frame["result"]), (True, {"err": "NotAllowedError"}))

    def test_the_camera_is_refused_to_a_remote_page(self):
        self.serve_root("camera_remote.html")
        self.launch(binary=CONFIG["bridge_app"])
        remote = self.report("camera-elsewhere", server=self.remote)
        self.assertEqual((remote["frame"], remote["result"]), (False, {"err": "NotAllowedError"}))

    def test_a_killed_content_process_reloads_the_page_with_a_working_bridge(self):
        self.serve_root("alive.html")
        app = self.launch()
        first = self.report("alive")
        self.assertIn("ok", first["version"])
        for round in range(10):
            time.sleep(2.2)  # the reloaded page has settled
            victims = web_processes(app.proc.pid)
            self.assertTrue(victims, "no web content process found")
            for p in victims:
                os.kill(p, signal.SIGKILL)
            with self.subTest(round=round):
                self.assertEqual(self.report("alive")["version"], first["version"])
        self.assertIsNone(app.proc.poll())

    def test_cookies_and_storage_of_the_product_page_last_to_the_next_run(self):
        self.serve_root("cookie.html")
        home = self.display_tmp()
        env = {"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_CACHE_HOME": os.path.join(home, "cache")}
        app = self.launch(env=env)
        self.assertEqual(self.report("cookie")["first"], True)

        def stored():
            for folder, _, files in os.walk(home):
                for name in files:
                    if name.startswith("cookies.sqlite"):
                        with open(os.path.join(folder, name), "rb") as f:
                            if b"persist" in f.read():
                                return True
            return False
        wait_until(stored, 20, what="the cookie on disk")
        app.window(title="Quorvane").close()  # an ordinary end, as the user closes the window
        self.assertEqual(app.wait(), 0)
        self.launch(env=env)
        again = self.report("cookie")
        self.assertEqual((again["first"], again["cookie"], again["local"]), (False, "persist=1", "yes"))



class FileInputs(E2ETestCase):
    def choose(self, app, window, y, title):
        info = window.info()
        self.display.x(["xdotool", "mousemove", str(info["x"] + 300), str(info["y"] + int(y)), "click", "1"], check=True)
        return self.dialog(app, title)

    def dialog(self, app, title):
        dialog = app.window(title=title)
        wait_until(lambda: self.display.x(["xdotool", "getactivewindow"]).strip() == dialog.id, 10,
                   what="the dialog to take the keyboard")
        time.sleep(0.3)
        return dialog

    def keys(self, *keys):
        for k in keys:
            if k.startswith("type:"):
                self.display.x(["xdotool", "type", k[5:]], check=True)
            else:
                self.display.x(["xdotool", "key", k], check=True)
            time.sleep(0.4)

    def test_the_file_chooser_takes_several_files_one_file_or_none(self):
        self.serve_root("file_input.html")
        folder = self.display_tmp()
        for name in ("a.txt", "b.txt"):
            with open(os.path.join(folder, name), "w") as f:
                f.write(name)
        app = self.launch()
        window = app.window(title="Quorvane")
        self.report("ready")
        # Several: the whole folder's content.
        self.choose(app, window, 200, "Open Files")
        self.keys("ctrl+l", "type:" + folder + "/", "Return")
        time.sleep(1)  # the folder is listed
        self.keys("ctrl+a", "Return")
        self.assertEqual(self.report("files"), {"event": "files", "input": "many", "names": ["a.txt", "b.txt"]})
        # Cancelled: the page gets no files.
        self.choose(app, window, 700, "Open File")
        self.keys("Escape")
        self.assertEqual(self.report("files"), {"event": "files", "input": "one", "cancelled": True, "count": 0})
        # One, by its path.
        self.choose(app, window, 700, "Open File")
        self.keys("ctrl+l", "type:" + os.path.join(folder, "b.txt"), "Return")
        self.assertEqual(self.report("files"), {"event": "files", "input": "one", "names": ["b.txt"]})

    def test_a_folder_input_chooses_a_folder_and_gets_its_files(self):
        self.serve_root("folder_input.html")
        root = self.display_tmp()
        folder = os.path.join(root, "chosen")
        # Nested files come, hidden ones do not, and a link back up the tree is not followed.
        for name, text in (("a.txt", "first"), ("sub/b.txt", "second"), (".hidden/c.txt", "no"), (".d.txt", "no")):
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        os.symlink(folder, os.path.join(folder, "loop"))
        os.makedirs(os.path.join(root, "empty"))
        app = self.launch()
        window = app.window(title="Quorvane")
        self.report("ready")
        height = window.info()["height"]
        chosen = {"event": "files", "input": "folder", "files": [["a.txt", "first"], ["b.txt", "second"]]}
        # Chosen: the folder's files, read by the page.
        self.choose(app, window, height * 0.2, "Open Folder")
        self.keys("ctrl+l", "type:" + folder + "/", "Return", "alt+o")
        self.assertEqual(self.report("files"), chosen)
        # Cancelled, and an empty folder: no files.
        self.choose(app, window, height * 0.2, "Open Folder")
        self.keys("Escape")
        self.assertEqual(self.report("files"), {"event": "files", "input": "folder", "cancelled": True, "count": 2})
        self.choose(app, window, height * 0.2, "Open Folder")
        self.keys("ctrl+l", "type:" + os.path.join(root, "empty") + "/", "Return", "alt+o")
        self.assertEqual(self.report("files"), {"event": "files", "input": "folder", "cancelled": True, "count": 2})
        # A plain file input after a folder input still chooses files.
        self.choose(app, window, height * 0.5, "Open File")
        self.keys("ctrl+l", "type:" + os.path.join(folder, "a.txt"), "Return")
        self.assertEqual(self.report("files"), {"event": "files", "input": "one", "files": [["a.txt", "first"]]})
        # A folder input in a frame is one too.
        self.choose(app, window, height * 0.85, "Open Folder")
        self.keys("ctrl+l", "type:" + folder + "/", "Return", "alt+o")
        self.assertEqual(self.report("files"), dict(chosen, input="framed"))
        # A folder input's click the page prevented leaves nothing behind: a chooser the page opens
        # later for a plain input chooses files.
        info = window.info()
        self.display.x(["xdotool", "mousemove", str(info["x"] + 300), str(info["y"] + int(height * 0.2)),
                        "keydown", "shift", "click", "1", "keyup", "shift"], check=True)
        time.sleep(0.5)
        self.display.x(["xdotool", "key", "p"], check=True)
        self.dialog(app, "Open File")
        self.keys("Escape")
        self.assertEqual(self.report("files"), {"event": "files", "input": "one", "cancelled": True, "count": 1})


class Automation(E2ETestCase):
    def test_a_webdriver_session_drives_the_real_app(self):
        self.serve_root("automation.html")
        session, driver = self.webdriver_session()
        try:
            wait_until(lambda: session.title == "automated", 20, what="the page's title")
            self.assertEqual(session.execute_script("return window.__HALYX_INTERNALS__ ? 1 + 2 : 0"), 3)
            png = session.find_element("id", "box").screenshot_as_png
            self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
            width, height = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
            self.assertEqual((width, height), (120, 80))  # the element as the page drew it
        finally:
            session.quit()
        # Ending the session closes the window, and with it the app.
        wait_until(lambda: not app_processes(driver.pid), 20, what="the app to end")


def app_processes(parent):
    """The app's processes started by `parent`."""
    out = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    stat = f.read()
                if int(stat[stat.rindex(")") + 2:].split()[1]) == parent and \
                        os.path.realpath(f"/proc/{entry}/exe") == os.path.realpath(CONFIG["app"]):
                    out.append(int(entry))
            except (OSError, ValueError):
                pass
    return out


class SandboxThatCannotStart(E2ETestCase):
    def test_a_sandbox_that_cannot_start_ends_the_app_with_one_clear_message(self):
        # bubblewrap as it fails in a chroot whose root is not a mount point of its own, and a bubblewrap
        # that cannot be run at all, each put in place of the real one for the app alone (in a mount
        # namespace of its own).
        self.serve_root("plain.html")
        unshare = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-rm"]
        if subprocess.run([*unshare, "true"], capture_output=True).returncode != 0:
            self.skipTest("no mount namespace can be made here")
        failing = "#!/bin/sh\necho 'bwrap: Failed to make / slave: Invalid argument' >&2\nexit 1\n"
        for what, text, mode in [("fails", failing, 0o755), ("cannot be run", failing, 0o644)]:
            with self.subTest(bwrap=what):
                folder = self.display_tmp()
                fake = os.path.join(folder, "bwrap")
                with open(fake, "w") as f:
                    f.write(text)
                os.chmod(fake, mode)
                env = dict(self.display.env)
                env["HOME"] = folder
                run = subprocess.run([*unshare, "sh", "-c", 'mount --bind "$0" /usr/bin/bwrap && exec "$1"', fake,
                                      CONFIG["app"]], env=env, capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 101, run.stderr)
                lines = [l for l in run.stderr.splitlines() if l.strip() and "bwrap:" not in l and "a11y bus" not in l]
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertIn("could not be started in its sandbox", lines[0])
                self.assertNotIn("auxiliary process", run.stderr)


if __name__ == "__main__":
    unittest.main()
