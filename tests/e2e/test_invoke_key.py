"""Only the bridge acts for the page. The invoke key stays out of page script's reach: a page that
replaces fetch, Headers, JSON.stringify and Function.prototype.call, hooks the array iterator and
installs getters, setters and a serialisation hook on every object never sees it, and a hostile page
that tries a table of techniques (getters, proxies, conversion hooks, replaced globals, `.caller`,
function sources, error stacks, a frame of another origin, a remote document) obtains no key and no
function that makes one, over both transports. The engine's own print requests show nothing, and a
page whose reportError throws loses no reply."""
import unittest

from harness import CONFIG, E2ETestCase


class InvokeKey(E2ETestCase):
    def check(self, page):
        self.serve_root(page)
        self.launch()
        r = self.report("hostile")
        self.assertEqual(r["seen"], [])
        self.assertEqual(r["calls"]["name"], {"ok": "Quorvane"})
        self.assertEqual(r["calls"]["join"], {"ok": "a/b"})
        self.assertEqual(r["calls"]["refused"], {"err": "Command plugin:window|set_title not allowed by ACL"})

    def test_over_the_scheme_transport(self):
        self.check("hostile.html")

    def test_over_the_message_transport(self):
        self.check("hostile_messages.html")


class HostileTable(E2ETestCase):
    """Each row of authority.js: no bridge function reached, and no string it saw answers as a key."""

    def check_rows(self, r, answer):
        self.assertGreaterEqual(len(r["rows"]), 25)
        for name, row in r["rows"].items():
            with self.subTest(row=name, page=r["href"]):
                self.assertEqual(row["reached"], [])
                self.assertEqual(row["answered"], 0, f"{row['candidates']} candidate keys tried")
        # The message channel is the bridge's own: neither the page nor a frame of another origin
        # can post to it, and that frame cannot reach the page's bridge.
        self.assertFalse(r["handlerInPage"])
        self.assertEqual(r["frame"], {"ok": {"handler": False, "bridge": "undefined", "parentBridge": "refused",
                                             "parentDocument": "refused"}})
        self.assertEqual(r["after"], answer)

    def test_over_the_scheme_transport(self):
        self.serve_root("authority.html")
        self.launch()
        self.check_rows(self.report("authority", timeout=120), {"ok": "Quorvane"})

    def test_over_the_message_transport(self):
        self.serve_root("authority_messages.html")
        self.launch()
        self.check_rows(self.report("authority", timeout=120), {"ok": "Quorvane"})

    def test_a_remote_top_document(self):
        self.serve_root("authority_remote_start.html")
        self.launch()
        r = self.report("authority", timeout=120, server=self.remote)
        self.check_rows(r, {"err": "Command plugin:app|name not allowed by ACL"})


class EngineRequests(E2ETestCase):
    def test_prints_that_bypass_the_bridge_show_nothing_and_the_page_goes_on(self):
        self.serve_root("engine_print.html")
        app = self.launch()
        r = self.report("printed")["results"]
        self.assertLess(r["blockedMs"], 2000)
        self.assertEqual(r["answers"], {"ok": "Quorvane"})
        # The top document's own print is the bridge's command, which Quorvane's table refuses.
        self.assertEqual(r["bridgePrint"], {"err": "Command plugin:webview|print not allowed by ACL"})
        ids = self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid)]).split()
        titles = [self.display.x(["xdotool", "getwindowname", i]).strip() for i in ids]
        self.assertEqual(titles, ["Quorvane"])

    def test_a_page_whose_report_error_throws_loses_no_reply(self):
        self.serve_root("report_error.html")
        self.launch(binary=CONFIG["bridge_app"])
        r = self.report("report-error")
        self.assertEqual(r["settled"], r["expected"])
        self.assertEqual(r["expected"], 90)
        self.assertEqual(r["channel"], {"ok": None})
        self.assertEqual((r["messages"], r["end"]), ([0, 1, 2, 3, 4], {"ok": 5}))


if __name__ == "__main__":
    unittest.main()
