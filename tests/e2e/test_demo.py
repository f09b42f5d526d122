"""The demo tour (demo/, what the README's run command shows), in the product app with its own access
table: every step fills in, and the window's events reach the live log."""
import os
import unittest

from harness import E2ETestCase, needs_x

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo")


class DemoTour(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server.roots.insert(0, os.path.abspath(DEMO))

    def setUp(self):
        super().setUp()
        self.serve_root("index.html")

    def test_every_step_of_the_tour_fills_in(self):
        app = self.launch()
        loaded = self.report("loaded")
        self.assertEqual(loaded["failed"], {})
        # Each list's text: a name, then its value, a line each.
        shown = {card: text.split("\n") for card, text in loaded["shown"].items()}
        pairs = lambda card: dict(zip(shown[card][0::2], shown[card][1::2]))
        self.assertEqual(pairs("identity")["name"], "Quorvane")
        self.assertTrue(pairs("folders")["app data"].startswith(os.path.join(app.tmp, "data") + "/"), shown["folders"])
        self.assertEqual(pairs("window")["content"], "1400 × 900")
        self.assertIn("Tour menu: Say hello, Compact cards, About the tour", loaded["shown"]["choices"])

    @needs_x
    def test_the_window_s_moves_reach_the_live_log(self):
        app = self.launch()
        self.report("loaded")
        window = app.window()
        self.display.x(["xdotool", "windowmove", "--sync", window.id, "123", "77"])
        # The frame's corner, as the page's getter and the move event report it.
        report = self.report("tour-event", timeout=20)
        while not report["text"].startswith("moved to"):
            report = self.report("tour-event", timeout=20)
        x, y = (int(v) for v in report["text"][len("moved to "):].split(", "))
        self.assertLessEqual(abs(x - 123) + abs(y - 77), 40, report)


if __name__ == "__main__":
    unittest.main()
