"""Window commands, called from a page in the main window and checked against what X reports."""
import unittest

from harness import CONFIG, E2ETestCase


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
        info = app.window(title="Quorvane").info()  # physical pixels: the scale is 1 under Xvfb
        size = {"ok": {"width": info["width"], "height": info["height"]}}
        self.assertEqual(size["ok"], {"width": 1400, "height": 900})
        for row, outcome in zip(rows, results):
            with self.subTest(args=row[1]):
                self.assertEqual(outcome, row[2] if len(row) > 2 else size)


if __name__ == "__main__":
    unittest.main()
