"""The Debian package: made by CPack from this build, checked by Debian's validators, unpacked into a
temporary root and started from there."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import CONFIG, E2ETestCase

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=600, **kw)


@unittest.skipIf(CONFIG["sanitized"], "the package is of the plain build")
class DebianPackage(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        # The package first: a failure here leaves no display or server behind.
        cls.work = tempfile.mkdtemp(prefix="e2e-package-")
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        r = run(["cpack", "-G", "DEB", "-B", cls.work, "--config", os.path.join(CONFIG["build_dir"], "CPackConfig.cmake")])
        debs = [f for f in os.listdir(cls.work) if f.endswith(".deb")]
        if r.returncode != 0 or len(debs) != 1:
            raise RuntimeError(f"cpack failed:\n{r.stdout}\n{r.stderr}")
        cls.deb = os.path.join(cls.work, debs[0])
        cls.root = os.path.join(cls.work, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        super().setUpClass()

    def test_the_validators_pass(self):
        lint = run(["lintian", "--tag-display-limit", "0", self.deb])
        # lintian ends with 1 on an error, 2 when it could not check the package at all.
        self.assertEqual(lint.returncode, 0, lint.stdout + lint.stderr)
        self.assertFalse([line for line in lint.stdout.splitlines() if line.startswith("E:")], lint.stdout)
        desktop = os.path.join(self.root, "usr/share/applications/quorvane.desktop")
        r = run(["desktop-file-validate", desktop])
        self.assertEqual((r.returncode, r.stdout), (0, ""), r.stderr)
        metainfo = os.path.join(self.root, "usr/share/metainfo/com.quorvane.Quorvane.metainfo.xml")
        r = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_contents_and_dependencies(self):
        usr = os.path.join(self.root, "usr")
        for path in ["bin/quorvane", "share/applications/quorvane.desktop",
                     "share/metainfo/com.quorvane.Quorvane.metainfo.xml", "share/icons/hicolor/scalable/apps/quorvane.svg",
                     "share/doc/quorvane/copyright", "share/doc/quorvane/changelog.gz", "share/man/man1/quorvane.1.gz",
                     *(f"share/icons/hicolor/{s}x{s}/apps/quorvane.png" for s in ICON_SIZES)]:
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(usr, path)))
        for size in ICON_SIZES:
            out = run(["identify", "-format", "%w %h", os.path.join(usr, f"share/icons/hicolor/{size}x{size}/apps/quorvane.png")])
            self.assertEqual(out.stdout, f"{size} {size}")
        # One version everywhere: the package, its changelog, the metainfo's release, the manual page.
        version = run(["dpkg-deb", "-f", self.deb, "Version"]).stdout.strip()
        changelog = run(["zcat", os.path.join(usr, "share/doc/quorvane/changelog.gz")]).stdout
        manual = run(["zcat", os.path.join(usr, "share/man/man1/quorvane.1.gz")]).stdout
        metainfo = open(os.path.join(usr, "share/metainfo/com.quorvane.Quorvane.metainfo.xml")).read()
        self.assertTrue(changelog.startswith(f"quorvane ({version})"), changelog[:80])
        self.assertIn(f'"Quorvane {version}"', manual)
        self.assertIn(f'<release version="{version}"', metainfo)
        depends = run(["dpkg-deb", "-f", self.deb, "Depends"]).stdout
        # What the binary links, read off it: the toolkit and engine, never a -dev package.
        for library in ("libgtk-3-0", "libwebkit2gtk-4.1-0", "libboost-json1.81.0", "libstdc++6"):
            self.assertIn(library, depends)
        self.assertNotIn("-dev", depends)

    def test_the_unpacked_app_starts_with_the_desktop_entrys_identity(self):
        self.serve_root("report.html")
        share = os.path.join(self.root, "usr/share")
        app = self.launch(binary=os.path.join(self.root, "usr/bin/quorvane"),
                          env={"XDG_DATA_DIRS": f"{share}:/usr/local/share:/usr/share"})
        self.assertEqual(self.report("loaded")["inner"], [1400, 900])
        window = app.window(title="Quorvane")
        entry = open(os.path.join(share, "applications/quorvane.desktop")).read()
        wm_class = re.search(r'= "(.*)", "(.*)"', self.display.x(["xprop", "-id", window.id, "WM_CLASS"])).groups()
        # The desktop entry's id is the window's instance name, its StartupWMClass the window's class.
        self.assertEqual(wm_class, ("quorvane", re.search(r"^StartupWMClass=(.*)$", entry, re.M).group(1)))
        self.assertIn("Icon (32 x 32)", self.display.x(["xprop", "-id", window.id, "_NET_WM_ICON"]))


if __name__ == "__main__":
    unittest.main()
