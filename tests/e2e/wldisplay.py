"""A headless Wayland compositor (Weston) for tests: the app runs on it natively, with no X server."""
import os
import shutil
import subprocess
import tempfile
import time


class WaylandDisplay:
    kind = "wayland"

    def __init__(self, width=1920, height=1200, scale=1):
        # The output's size in its logical pixels (Weston's headless output is `scale` times as many
        # device pixels each way), and its whole-number scale.
        self.width, self.height, self.scale = width, height, scale

    def __enter__(self):
        # Weston puts its socket in the runtime folder; a private one keeps runs apart (under /tmp: a
        # socket's path must stay short).
        self.runtime = tempfile.mkdtemp(prefix="e2e-wayland-", dir="/tmp")
        os.chmod(self.runtime, 0o700)
        self.name = "wayland-e2e"
        self.log_path = os.path.join(self.runtime, "weston.log")
        self._log = open(self.log_path, "wb")
        self.weston = None
        try:
            self.weston = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", f"--socket={self.name}", f"--width={self.width}",
                 f"--height={self.height}", f"--scale={self.scale}", "--idle-time=0"],
                env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime), stdout=self._log, stderr=self._log)
            socket = os.path.join(self.runtime, self.name)
            deadline = time.monotonic() + 20
            while not os.path.exists(socket):
                if self.weston.poll() is not None or time.monotonic() > deadline:
                    with open(self.log_path, errors="replace") as log:
                        raise RuntimeError("weston did not start: " + log.read()[-2000:])
                time.sleep(0.05)
        except BaseException:
            self.__exit__()
            raise
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.name)
        for name in ("DISPLAY", "GDK_BACKEND", "WAYLAND_SOCKET"):
            self.env.pop(name, None)
        return self

    def __exit__(self, *exc):
        if self.weston is not None:
            self.weston.terminate()
            try:
                self.weston.wait(5)
            except subprocess.TimeoutExpired:
                self.weston.kill()
                self.weston.wait()
        self._log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def screenshot(self, path):
        return None  # the headless compositor offers no capture to outside clients
