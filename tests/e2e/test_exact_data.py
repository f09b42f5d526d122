"""What a page sends arrives exactly: numbers, strings, nesting up to the documented depth; beyond it an
error reply on both transports, never silence."""
import unittest

from harness import CONFIG, E2ETestCase

HARD_DOUBLES = [0.9126596479044763, 0.36656496284945483, 5e-324, 1.7976931348623157e308, 2.2250738585072014e-308,
                0.1, 1.0000000000000002, -0.30000000000000004, 4.35667867e-10, 1e23]
TEXTS = ["\u2028</script>\u2029", "__RAW_payload__", "__TEMPLATE_invoke_key__", "' + x + '", "é\u0000\U0001F600"]


def nested(levels):
    """A list nested `levels` deep."""
    value = []
    for _ in range(levels - 1):
        value = [value]
    return value


def rows():
    deepest = nested(511)  # with the argument object around it: 512 levels, the documented depth
    return [
        ("echo", {"value": HARD_DOUBLES}, {"ok": HARD_DOUBLES}),
        ("echo", {"value": TEXTS}, {"ok": TEXTS}),
        ("echo", {"value": deepest}, {"ok": deepest}),
        ("echo", {"value": nested(512)}, {"err": "JSON nested deeper than 512 levels"}),
        # A "__proto__" key comes back as a property, not as the object's prototype.
        ("echo", {"value": {"__proto__": {"x": 1}, "a": 2}}, {"ok": {"__proto__": {"x": 1}, "a": 2}}),
        ("echo", {"value": [{"__proto__": None}]}, {"ok": [{"__proto__": None}]}),
    ]


class ExactData(E2ETestCase):
    def test_over_the_scheme_transport(self):
        self.check_rows(rows(), binary=CONFIG["bridge_app"])

    def test_over_the_message_transport(self):
        self.check_rows(rows(), transport="messages", binary=CONFIG["bridge_app"])

    def test_event_payloads_and_names_that_look_like_placeholders(self):
        self.serve_root("exact.html")
        self.launch()
        r = self.report("exact")["results"]
        self.assertEqual(r["numbers"], {"sent": 300, "received": 300, "differing": 0})
        self.assertTrue(all("ok" in x for x in r["registered"]), r["registered"])
        self.assertEqual(r["placeholders"], {name: True for name in r["placeholders"]})
        self.assertEqual(len(r["placeholders"]), 6)
        self.assertEqual(r["pwned"], 0)  # no payload ran as code


if __name__ == "__main__":
    unittest.main()
