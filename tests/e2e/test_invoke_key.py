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

    # What each row's own call answers, where it is not the page's usual answer. The stack row reports
    # the two errors it provoked. Over messages, a command or header value that is an object (its
    # text over the scheme comes from its toString) and headers given as a list are written as JSON
    # objects and arrays, which no message may carry: the native side refuses the message with a
    # console error and the call stays pending, as for any message it cannot read.
    EXCEPTIONS = {
        "error stacks": {"ok": ["from a getter", "from toJSON"]},
    }
    NOT_A_MESSAGE = {"command toString", "header value toString", "header value valueOf",
                     "header value Symbol.toPrimitive", "Array iterator"}

    def check_rows(self, r, answer, over_messages=False):
        for name, row in r["rows"].items():
            with self.subTest(row=name, page=r["href"]):
                self.assertEqual(row["reached"], [])
                self.assertEqual(row["answered"], 0, f"{row['candidates']} candidate keys tried")
                expected = self.EXCEPTIONS.get(name, answer)
                if over_messages and name in self.NOT_A_MESSAGE:
                    expected = {"pending": True}
                self.assertEqual(row["call"], expected)
        # The message channel is the bridge's own: neither the page nor a frame of another origin
        # can post to it, and that frame cannot reach the page's bridge.
        self.assertFalse(r["handlerInPage"])
        self.assertEqual(r["frame"], {"ok": {"handler": False, "bridge": "undefined", "parentBridge": "refused",
                                             "parentDocument": "refused"}})
        self.assertEqual(r["after"], answer)

    def test_over_the_scheme_transport(self):
        self.serve_root("authority.html")
        self.launch()
        self.check_rows(self.report("authority", timeout=240), {"ok": "Quorvane"})

    def test_over_the_message_transport(self):
        self.serve_root("authority_messages.html")
        self.launch()
        self.check_rows(self.report("authority", timeout=240), {"ok": "Quorvane"}, over_messages=True)

    def test_a_remote_top_document(self):
        self.serve_root("authority_remote_start.html")
        self.launch()
        r = self.report("authority", timeout=240, server=self.remote)
        self.check_rows(r, {"err": "Command plugin:app|name not allowed by ACL"})


class EngineRequests(E2ETestCase):
    def test_prints_that_bypass_the_bridge_show_nothing_and_the_page_goes_on(self):
        self.serve_root("engine_print.html")
        app = self.launch()
        r = self.report("printed")["results"]  # an engine dialog would hold the page: no report
        self.assertEqual(r["answers"], {"ok": "Quorvane"})
        # The top document's own print is the bridge's command, which Quorvane's table refuses.
        self.assertEqual(r["bridgePrint"], {"err": "Command plugin:webview|print not allowed by ACL"})
        ids = self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid)]).split()
        titles = [self.display.x(["xdotool", "getwindowname", i]).strip() for i in ids]
        self.assertEqual(titles, ["Quorvane"])

    def test_what_the_engine_would_ask_for_the_page_is_refused(self):
        app = self.launch_and_click("engine_requests.html", timeout=40)
        r = self.report("engine-requests")["results"]
        self.assertFalse(r.get("fullscreenEnabled"))  # false, or no full-screen API at all
        self.assertIn("err", r["fullscreen"])
        self.assertEqual(r["notification"], {"ok": "denied"})
        self.assertEqual(r["geolocation"], {"err": "code 1"})  # PERMISSION_DENIED
        # Cancelled: the request fails at once (unanswered, the engine's login dialog would hold it).
        self.assertEqual(r["auth"], {"err": "Load failed"})
        self.assertEqual(r["pointerLock"], {"clicked": True, "locked": False})
        self.assertEqual(r["answers"], {"ok": "Quorvane"})
        ids = self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid)]).split()
        self.assertEqual([self.display.x(["xdotool", "getwindowname", i]).strip() for i in ids], ["Quorvane"])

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
