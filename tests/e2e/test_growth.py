"""Growth, end to end: a page that makes the app hold things and never lets go of them (menus built
at every right-click, each item with a channel; images; resources asked for and never closed),
reloading between rounds. What each document made goes with it: the app's own counts return to
their starting values at every document's start, and the app's memory stops growing."""
import os
import unittest

from harness import CONFIG, E2ETestCase

ROUNDS = int(os.environ.get("GROWTH_ROUNDS", "12"))
CLICKS = 300
# How much the app's memory may differ between the end of the first round and the end of the run.
SLACK_MIB = 8


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


class GrowthTest(E2ETestCase):
    def test_what_a_document_made_goes_with_it_and_memory_stops_growing(self):
        with self.server._lock:
            self.server.rows = dict(rounds=ROUNDS, clicks=CLICKS)
        self.serve_root("growth.html")
        app = self.launch(binary=CONFIG["bridge_app"])
        start = self.report("round", timeout=60)
        self.assertEqual(start["round"], 0)
        baseline = start["held"]
        self.assertEqual(baseline["resources"], 0, baseline)

        # One document building and closing a menu at every click: its channels do not pile up.
        clicks = self.report("clicks", timeout=120)["held"]
        self.assertEqual(clicks["resources"], 0, clicks)
        self.assertLessEqual(clicks["menuChannels"], baseline["menuChannels"] + 130, clicks)
        self.assertEqual(clicks["menuObjects"], baseline["menuObjects"], clicks)

        memory = {}
        for expected in range(1, ROUNDS + 1):
            r = self.report("round", timeout=120)
            self.assertEqual(r["round"], expected)
            # Everything the last document made went with it.
            self.assertEqual(r["held"], baseline, f"at the start of round {expected}")
            memory[expected] = rss_mib(app.proc.pid)
        done = self.report("done", timeout=60)
        self.assertEqual(done["held"], baseline)
        self.assertIn("ok", done["answer"])
        print(f"GROWTH rss_mib first={memory[1]:.1f} last={memory[ROUNDS]:.1f} "
              f"rounds={ROUNDS} per_round_mib={(memory[ROUNDS] - memory[1]) / max(1, ROUNDS - 1):.2f}", flush=True)
        self.assertLess(memory[ROUNDS] - memory[1], SLACK_MIB, memory)
        app.window(title="Quorvane").close()
        self.assertEqual(app.wait(30), 0)


if __name__ == "__main__":
    unittest.main()
