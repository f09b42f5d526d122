"""The event bus and the window lifecycle, from a page in the real main window."""
import signal
import unittest

from harness import E2ETestCase, wait_until


def tags(delivered):
    return sorted(d["tag"] for d in delivered)


class Events(E2ETestCase):
    def test_listen_emit_targets_unlisten_and_window_events(self):
        self.serve_root("events.html")
        app = self.launch()
        r = self.report("events")["results"]
        self.assertEqual(r["ids"], [{"ok": 0}, {"ok": 1}])  # the first listeners after start
        self.assertEqual(r["emit"][0], {"ok": None})
        self.assertEqual(tags(r["emit"][1]), ["any", "window"])
        envelope = {d["tag"]: d["envelope"] for d in r["emit"][1]}
        self.assertEqual(envelope["any"], {"event": "greet", "payload": {"a": 1}, "id": 0})
        self.assertEqual(envelope["window"]["id"], 1)
        self.assertEqual([d["envelope"]["payload"] for d in r["noPayload"][1]], [None, None])
        self.assertEqual(tags(r["anyLabel"][1]), ["any", "window"])
        self.assertEqual(tags(r["app"][1]), ["any"])
        self.assertEqual(tags(r["anyTarget"][1]), ["any", "window"])
        self.assertEqual(tags(r["otherWebview"][1]), ["any"])
        name_text = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."
        self.assertEqual(r["space"], {"err": f"invalid args `event` for command `listen`: {name_text}"})
        self.assertEqual(r["emitSpace"], {"err": f"invalid args `event` for command `emit`: {name_text}"})
        self.assertIn("ok", r["empty"])
        self.assertEqual(r["badKind"]["err"], "invalid args `target` for command `listen`: unknown variant `Nope`, "
                                              "expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, "
                                              "`WebviewWindow`")
        self.assertEqual(r["noLabel"]["err"], "invalid args `target` for command `listen`: missing field `label`")
        self.assertEqual(r["textTarget"]["err"], "invalid args `target` for command `listen`: invalid type: string "
                                                 "\"main\", expected an event target")
        self.assertEqual(r["badId"]["err"], "invalid args `eventId` for command `unlisten`: invalid type: string "
                                            "\"one\", expected u32")
        self.assertEqual(r["unlisten"], {"ok": None})
        self.assertEqual(r["unlistenNever"], {"ok": None})
        self.assertEqual(tags(r["afterUnlisten"][1]), ["any"])  # the removed listener hears nothing more

        # Resizing the real window: physical sizes to the "Window" listener, nothing to "AnyLabel".
        window = app.window()
        window.resize(1200, 800)
        got = self.report("native")
        while got["envelope"]["payload"] != {"width": 1200, "height": 800}:
            got = self.report("native")
        self.assertEqual(got["tag"], "resize-window")
        self.assertEqual(got["envelope"]["event"], "halyx://resize")

        # A "Window" listener for close requests keeps the window open; the page hears the request.
        window.close()
        heard = set()
        while len(heard) < 2:
            got = self.report("native")
            if got["envelope"]["event"] == "halyx://close-requested":
                self.assertIsNone(got["envelope"]["payload"])
                heard.add(got["tag"])
        self.assertEqual(heard, {"close", "close-any"})
        self.assertIsNone(app.proc.poll())
        self.assertTrue(self.display.x(["xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid)]).split())

        # The system's quit request ends the application at once with 0, asking no page.
        self.server.reports = type(self.server.reports)()
        app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait(20), 0)
        self.assertRaises(TimeoutError, self.report, "native", 1)

    def test_an_any_listener_alone_does_not_keep_the_window_open(self):
        self.serve_root("events_any_close.html")
        app = self.launch()
        self.report("ready")
        app.window().close()
        self.assertEqual(app.wait(20), 0)


    def test_concurrent_emits_and_a_reload_lose_nothing_and_keep_order(self):
        self.serve_root("stress.html")
        app = self.launch()
        r = self.report("stress", timeout=60)
        self.assertEqual(r["failures"], 0)
        self.assertEqual(r["counts"], [300] * 4)  # every live listener got every emission
        self.assertTrue(r["sameOrder"])  # in one order, the order the emissions were made in
        self.assertTrue(r["complete"])
        app.window().close()
        self.assertEqual(app.wait(20), 0)


if __name__ == "__main__":
    unittest.main()
