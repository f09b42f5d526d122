"""The invoke key stays out of page script's reach: a page that replaces fetch, Headers, JSON.stringify
and Function.prototype.call, hooks the array iterator and installs getters, setters and a serialisation
hook on every object never sees it, and its calls still work, over both transports."""
import unittest

from harness import E2ETestCase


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


if __name__ == "__main__":
    unittest.main()
