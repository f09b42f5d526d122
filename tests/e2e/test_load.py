"""Load, end to end: many calls in flight over each transport, a steady stream of events, reloads
with work in flight, and quitting while calls run. CI runs the short versions; scripts/load.sh runs
the long ones (LOAD_SCALE=full) and prints their figures."""
import os
import signal
import threading
import time
import unittest

from harness import CONFIG, E2ETestCase

FULL = os.environ.get("LOAD_SCALE") == "full"
CALLS = 10000
EVENT_SECONDS = 60 if FULL else 5
RELOADS = 100 if FULL else 20
# What the app's resident memory may grow by over the event stream after its warm-up.
RSS_GROWTH_KIB = 4096
TROUBLE = ("AddressSanitizer", "runtime error", "terminate called", "faulted", "ThreadSanitizer")


def figure(text):
    """A figure of a load run, for scripts/load.sh to collect."""
    print(f"LOAD {text}", flush=True)


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class LoadTest(E2ETestCase):
    def start(self, mode, transport="scheme", **params):
        with self.server._lock:
            self.server.rows = dict(mode=mode, **params)
        self.serve_root("load.html" if transport == "scheme" else "load_messages.html")
        return self.launch(binary=CONFIG["bridge_app"])

    def assert_clean_exit(self, app, code):
        self.assertEqual(code, 0)
        for trouble in TROUBLE:
            self.assertNotIn(trouble, app.stderr())

    def test_ten_thousand_calls_in_flight_are_each_answered_exactly_once(self):
        for transport in ("scheme", "messages"):
            with self.subTest(transport=transport):
                app = self.start("calls", transport, n=CALLS)
                r = self.report("calls", timeout=240)
                figure(f"calls transport={transport} n={CALLS} ms={r['ms']:.0f} "
                       f"calls/s={CALLS / (r['ms'] / 1000):.0f}")
                # Every tenth call is refused by the command: both sides count the same.
                self.assertEqual((r["ok"], r["errors"]), (CALLS * 9 // 10, CALLS // 10), r)
                self.assertEqual((r["wrong"], r["unanswered"], r["duplicates"]), (0, 0, 0), r)
                self.assertEqual((r["nativeOk"], r["nativeErrors"]), (r["ok"], r["errors"]), r)
                app.window().close()
                self.assert_clean_exit(app, app.wait(30))

    def test_a_steady_stream_of_events_reaches_ten_listeners_complete_and_in_order(self):
        app = self.start("events", perSecond=1000, seconds=EVENT_SECONDS)
        self.report("listening")
        samples = []  # (seconds since the stream began, resident KiB of the app)
        done = threading.Event()

        def sample():
            start = time.monotonic()
            while not done.is_set():
                samples.append((time.monotonic() - start, rss_kib(app.proc.pid)))
                done.wait(0.5)

        sampler = threading.Thread(target=sample)
        sampler.start()
        try:
            r = self.report("events", timeout=EVENT_SECONDS + 60)
        finally:
            done.set()
            sampler.join()
        self.assertEqual(r["emitted"], 1000 * EVENT_SECONDS)
        self.assertEqual(r["counts"], [r["emitted"]] * 10)
        self.assertTrue(r["inOrder"])
        # Resident memory after a warm-up of a quarter of the run, against its end: flat, to within
        # what the allocator keeps (long runs move by tens of KiB). Under the sanitizers freed memory
        # is held in quarantine, so only the figure is printed there.
        warm = [kib for t, kib in samples if t >= EVENT_SECONDS / 4]
        self.assertGreaterEqual(len(warm), 2, samples)
        figure(f"events seconds={EVENT_SECONDS} rate=1000/s listeners=10 rss_after_warmup_kib={warm[0]} "
               f"rss_end_kib={warm[-1]} growth_kib={warm[-1] - warm[0]} peak_kib={max(warm)}")
        if not CONFIG["sanitized"]:
            self.assertLessEqual(warm[-1] - warm[0], RSS_GROWTH_KIB, samples)
        app.window().close()
        self.assert_clean_exit(app, app.wait(30))

    def test_reloads_with_work_in_flight_leave_nothing_behind(self):
        for transport in ("scheme", "messages"):
            with self.subTest(transport=transport):
                app = self.start("reloads", transport, rounds=RELOADS)
                r = self.report("reloads", timeout=60 + RELOADS * 3)
                figure(f"reloads transport={transport} rounds={r['rounds']} listeners={r['listeners']} "
                       f"queued={r['queued']} parked={r['parked']} dropped_over_run={r['dropped']} "
                       f"released_over_run={r['releasedWithDocument']}")
                self.assertEqual(r["rounds"], RELOADS)
                self.assertEqual(r["unanswered"], 0, r)
                # Only the last document's three listeners remain; no request or message is held.
                self.assertEqual((r["listeners"], r["queued"], r["parked"]), (3, 0, 0), r)
                # ... though earlier documents did leave requests behind for the app to let go (their
                # channel messages are in practice all fetched before the next document commits; that
                # they would go with it is a unit test of the lifecycle).
                if transport == "scheme":
                    self.assertGreater(r["releasedWithDocument"], 0, r)
                app.window().close()
                self.assert_clean_exit(app, app.wait(30))

    def test_quitting_with_calls_in_flight_ends_with_status_zero(self):
        for how in ("quit request", "last window closed"):
            with self.subTest(how=how):
                app = self.start("calls", n=CALLS)
                self.report("in-flight", timeout=60)
                if how == "quit request":
                    app.proc.send_signal(signal.SIGTERM)
                else:
                    app.window().close()
                self.assert_clean_exit(app, app.wait(60))
                # Drop what the page may still have reported on its way out.
                self.server.reports = type(self.server.reports)()


if __name__ == "__main__":
    unittest.main()
