"""A virtual X display (Xvfb) with openbox managing its windows, for tests and for the demo."""
import os
import re
import subprocess
import tempfile
import time


class Display:
    kind = "x11"

    def __init__(self, width=1920, height=1200):
        self.width, self.height = width, height

    def __enter__(self):
        # Now and then openbox ends at once on a new display, each time it is started there: a second
        # display is tried before giving up.
        for attempt in range(2):
            try:
                return self._start()
            except RuntimeError:
                if attempt == 1:
                    raise
                time.sleep(1)

    def _start(self):
        self.openbox = None
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        try:
            while not number.endswith(b"\n"):
                chunk = os.read(r, 16)
                if not chunk:
                    self.xvfb.kill()
                    self.xvfb.wait()
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        finally:
            os.close(r)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "GDK_BACKEND"):
            self.env.pop(name, None)
        try:
            self._start_openbox()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start_openbox(self):
        # On a loaded machine openbox now and then exits at start or takes long to take the screen; it is started
        # again a few times, and what it printed is kept for the error.
        ends = []
        with tempfile.TemporaryFile() as log:
            for attempt in range(3):
                # What an openbox that died left on the root window must not pass for the new one.
                self.x(["xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK"])
                self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                                stdout=subprocess.DEVNULL, stderr=log)
                deadline = time.monotonic() + 20
                while self.openbox.poll() is None and time.monotonic() < deadline:
                    if "window id" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]):
                        return
                    time.sleep(0.05)
                if self.openbox.poll() is None:
                    self.openbox.kill()
                    self.openbox.wait()
                ends.append(self.openbox.returncode)
                time.sleep(0.5 * (attempt + 1))
            log.seek(0)
            raise RuntimeError(f"openbox did not start (exit statuses {ends}): " +
                               log.read().decode(errors="replace")[-2000:])

    def __exit__(self, *exc):
        for p in (getattr(self, "openbox", None), self.xvfb):
            if p is None:
                continue
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def x(self, argv, check=False):
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=15)
        if check and r.returncode != 0:
            raise RuntimeError(f"{argv}: {r.stderr}")
        return r.stdout

    def pixel(self, x, y):
        """The colour of one pixel of the screen as "rrggbb"."""
        out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                             env=self.env, capture_output=True, text=True, timeout=30).stdout
        m = re.search(r"#([0-9A-Fa-f]{6})", out)
        return m.group(1).lower() if m else None

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True, timeout=30)
        return path
