"""A headless Wayland compositor (Weston) for tests: the app runs on it natively, with no X server."""
import os
import shutil
import subprocess
import tempfile
import time


class WaylandDisplay:
    kind = "wayland"

    def __init__(self, width=1920, height=1200):
        self.width, self.height = width, height

    def __enter__(self):
        # Weston puts its socket in the runtime folder; a private one keeps runs apart.
        self.runtime = tempfile.mkdtemp(prefix="e2e-wayland-")
        os.chmod(self.runtime, 0o700)
        self.name = "wayland-e2e"
        self.log_path = os.path.join(self.runtime, "weston.log")
        self._log = open(self.log_path, "wb")
        self.weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={self.name}", f"--width={self.width}",
             f"--height={self.height}", "--idle-time=0"],
            env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime), stdout=self._log, stderr=self._log)
        socket = os.path.join(self.runtime, self.name)
        deadline = time.monotonic() + 20
        while not os.path.exists(socket):
            if self.weston.poll() is not None or time.monotonic() > deadline:
                self.__exit__()
                raise RuntimeError("weston did not start: " + open(self.log_path, errors="replace").read()[-2000:])
            time.sleep(0.05)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.name)
        self.env.pop("DISPLAY", None)
        self.env.pop("GDK_BACKEND", None)
        return self

    def __exit__(self, *exc):
        self.weston.terminate()
        try:
            self.weston.wait(5)
        except subprocess.TimeoutExpired:
            self.weston.kill()
            self.weston.wait()
        self._log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def screenshot(self, path):
        return None
