"""The page bridge end to end: bootstrap scripts, both transports, channels, the access check,
routing and the content scheme, observed from pages served over https."""
import json
import re
import subprocess
import unittest

from harness import CONFIG, E2ETestCase

HIDDEN = [False, False, False]  # writable, enumerable, configurable


def refused(key):
    return {"err": f"Command {key} not allowed by ACL"}


class Bridge(E2ETestCase):
    def bridge_page(self):
        self.serve_root("bridge.html")
        self.launch()
        return self.report("bridge")["results"]

    def test_bootstrap_globals(self):
        r = self.bridge_page()
        g = r["globals"]
        self.assertEqual(g["internals"], HIDDEN)
        self.assertEqual(g["isHalyx"], [True, HIDDEN])
        self.assertTrue(g["ipcFrozen"])
        for name, attributes in g["members"]:
            self.assertEqual(attributes, HIDDEN, name)
        self.assertEqual(g["order"], ["plugins", "postMessage", "metadata", "__HALYX_PATTERN__", "ipc", "convertFileSrc",
                                      "transformCallback", "unregisterCallback", "runCallback", "callbacks", "invoke"])
        self.assertEqual(g["plugins"], [True, True, True])
        self.assertEqual(g["path"], {"sep": "/", "delimiter": ":"})
        self.assertEqual(g["pathDescriptor"], HIDDEN)
        self.assertEqual(g["metadata"], {"currentWindow": {"label": "main"}, "currentWebview": {"label": "main"}})
        self.assertEqual(g["pattern"], [True, "brownfield"])
        self.assertEqual(g["eventInternals"], ["function", HIDDEN])
        self.assertTrue(r["invokeUnchanged"])
        self.assertEqual(r["convertFileSrc"], ["asset://localhost/a%20b%2Fc", "ipc://localhost/x"])
        self.assertEqual(len(r["runCallbackWarning"]), 1)
        self.assertTrue(r["runCallbackWarning"][0].startswith("[HALYX] Couldn't find callback id 12345"))
        self.assertEqual(r["transform"], ["number", True, 7, False])  # a once-callback removes itself
        self.assertEqual(r["iframe"], ["undefined"] * 3)  # frames get no bridge
        self.assertEqual(r["print"], refused("plugin:webview|print"))
        bigint, cycle, callbacks_left = r["unencodable"]
        self.assertIn("BigInt", bigint["err"])
        self.assertIn("cyclic", cycle["err"].lower())
        self.assertEqual(callbacks_left, 0)

    def test_drag_regions(self):
        r = self.bridge_page()
        # Which presses are drag regions (a drag region's press is cancelled and starts a window drag).
        self.assertEqual(r["drag"], {"drag": True, "inner": False, "child": False, "self": True, "deep": True,
                                     "deepChild": True, "deepLink": False, "deepOff": False, "tab": True,
                                     "editChild": False})
        self.assertFalse(r["dragDouble"])  # the second press of a double click only records the point

    def test_access_check_and_routing_texts(self):
        self.check_rows([
            # Admitted by the table and answered by the window plugin.
            ("plugin:window|title", None, {"ok": "Quorvane"}),
            # Admitted by the table, but the window plugin does not implement it.
            ("plugin:window|activity_name", None, {"err": "Command activity_name not found"}),
            ("plugin:window|set_title", {"value": "x"}, refused("plugin:window|set_title")),
            ("plugin:window|create", {"options": {"label": "x"}}, refused("plugin:window|create")),
            ("plugin:webview|create_webview_window", {"options": {"label": "x"}},
             refused("plugin:webview|create_webview_window")),
            ("plugin:tray|new", None, {"err": "plugin tray not found"}),
            ("hello", None, {"err": "Command hello not found"}),
            ("plugin:log|log", None, refused("plugin:log|log")),
            ("plugin:Window|title", None, refused("plugin:Window|title")),
            ("plugin:window", None, refused("plugin:window")),
            ("plugin:event|nope", None, refused("plugin:event|nope")),
            ("plugin:__HALYX_CHANNEL__|fetch", None, {"err": "missing channel id header"}),
            ("plugin:__HALYX_CHANNEL__|fetch", None, {"err": "data not found"}, {"headers": {"Halyx-Channel-Id": "4000000000"}}),
            ("plugin:window|start_dragging", None, refused("plugin:window|start_dragging")),
            ("plugin:webview|set_webview_zoom", {"value": 2}, refused("plugin:webview|set_webview_zoom")),
        ])

    def test_a_page_on_another_port_is_remote(self):
        self.serve_root("remote_start.html")
        self.launch()
        r = self.report("remote", server=self.remote)
        self.assertEqual(r["href"], f"https://localhost:{self.remote_port}/remote.html")
        self.assertEqual(r["results"]["title"], {"err": "Command plugin:window|title not allowed by ACL"})
        self.assertEqual(r["results"]["appCommand"], {"err": "Command hello not allowed by ACL"})
        self.assertEqual(r["results"]["fetch"], {"err": "missing channel id header"})  # never checked

    def test_content_scheme_answers_with_the_window_origin(self):
        self.serve_root("content.html")
        self.launch()
        r = self.report("content")["results"]
        expected = {
            "halyx://localhost/": "index.html",
            "halyx://localhost": "index.html",
            "halyx://localhost/app/main.js?v=2#top": "app/main.js",
            "halyx://localhost/a%20b/": "a b",
            "halyx://otherhost/x": "index.html",
            "halyx://localhost/docs%2Fread%20me.txt": "docs/read me.txt",
        }
        for url, path in expected.items():
            # Readable at all only because the answer allows the page's origin.
            self.assertEqual(r[url], {"status": 500, "type": "text/plain", "body": f"asset not found: {path}"}, url)


class SchemeTransport(E2ETestCase):
    def test_request_reading_texts_and_the_invoke_key(self):
        self.serve_root("scheme.html")
        app = self.launch()
        r = self.report("scheme")["results"]
        def failed(text, status=500):
            return {"status": status, "response": None, "type": "text/plain", "body": text}
        self.assertEqual(r["get"], failed("only POST and OPTIONS are allowed", 405))
        self.assertEqual(r["put"], failed("only POST and OPTIONS are allowed", 405))
        self.assertEqual(r["options"]["status"], 200)
        self.assertEqual(r["noCallback"], failed("missing Halyx-Callback header"))
        self.assertEqual(r["negativeCallback"], failed("Halyx callback header value must be a numeric string"))
        self.assertEqual(r["hugeCallback"], failed("Halyx callback header value must be a numeric string"))
        self.assertEqual(r["noError"], failed("missing Halyx-Error header"))
        self.assertEqual(r["textError"], failed("Halyx error header value must be a numeric string"))
        self.assertEqual(r["noKey"], failed("missing Halyx-Invoke-Key header"))
        self.assertEqual(r["badTypeNoKey"], failed("unknown content type"))  # the content type is read first
        self.assertEqual(r["textPlain"], failed("content type text/plain is not implemented"))
        self.assertEqual(r["badJson"]["status"], 500)
        self.assertEqual(r["badUtf8"]["status"], 500)
        self.assertEqual(r["bigBody"], {"err": "missing channel id header"})
        self.assertEqual(r["stillScheme"], {"err": "plugin tray not found"})

        # A wrong key: no answer, and one line on standard error with the received value escaped.
        self.assertEqual(r["wrongKey"], {"pending": True})
        lines = [l for l in app.stderr().splitlines() if "invoke key" in l]
        self.assertEqual(lines, ['halyx: dropped a call whose invoke key did not match (received "x\\" injected")'])

    def test_replies_bytes_thresholds_and_channels(self):
        self.serve_root("transport.html")
        self.launch(binary=CONFIG["bridge_app"])
        r = self.report("transport")["results"]
        self.check_common(r)
        self.assertEqual(r["array"], {"ok": {"arraybuffer": list(b"1,2,3")}})  # an array goes as its text
        self.assertEqual(r["u8"], {"ok": {"arraybuffer": [1, 2, 3]}})
        self.assertEqual(r["bigEcho"], {"same": True, "length": 3 * 1024 * 1024 + 5})
        self.assertEqual(r["rawReply"], {"ok": {"arraybuffer": [1, 2, 3]}})
        self.assertEqual(r["argsBytes"], {"err": "invalid args `text` for command `args`: command args expected a value "
                                                 "for key text but the IPC call used a bytes payload"})
        # Messages above the channel limits travel through the channel fetch command.
        self.assertEqual(r["jsonChannel"]["fetches"], 1)
        self.assertEqual(r["bytesChannel"]["fetches"], 1)
        self.assertEqual(r["bytesChannel"]["messages"][:2], [{"index": 0, "size": -1023}, {"index": 1, "size": -1024}])
        self.assertEqual(r["warnings"], [])

    def check_common(self, r):
        self.assertEqual(r["echo"], {"ok": {"a": [1, "two", None]}})
        # A null payload arrives as JSON null: no argument object.
        self.assertEqual(r["nullPayload"], {"err": "invalid args `value` for command `echo`: command echo missing "
                                                   "required key value"})
        self.assertEqual(r["noPayload"], {"err": "invalid args `text` for command `args`: command args missing "
                                                 "required key text"})
        self.assertEqual(r["argsOk"], {"ok": {"text": "a", "count": None, "flag": False}})
        self.assertEqual(r["argsType"], {"err": "invalid args `text` for command `args`: invalid type: integer `5`, "
                                                "expected a string"})
        self.assertEqual(r["argsCount"], {"err": "invalid args `count` for command `args`: invalid value: integer "
                                                 "`-1`, expected u32"})
        self.assertEqual(r["map"], {"ok": {"k": [9]}})
        self.assertEqual(r["hook"], {"ok": "own form"})
        for name, length in (("object10240", 10240), ("object10241", 10241), ("string20000", 20000)):
            self.assertEqual(r[name]["length"], length, name)
        self.assertEqual(r["jsonChannel"]["reply"], {"ok": None})
        self.assertEqual(r["jsonChannel"]["messages"],
                         [{"index": 0, "size": 8191}, {"index": 1, "size": 8192}, {"end": True, "index": 2}])
        self.assertEqual(r["bytesChannel"]["messages"][2], {"end": True, "index": 2})
        self.assertEqual(r["fetchFirstAgain"], {"err": "data not found"})  # each queued message is fetched once
        self.assertEqual(r["badChannel"], {"err": "invalid args `channel` for command `channel`: invalid channel value "
                                                  "`__CHANNEL__:x`, expected a string in the `__CHANNEL__:ID` format"})
        # Scripts the app asked for before the page committed ran when it did, in order.
        self.assertEqual(r["held"], ["first", "second"])


class MessageTransport(E2ETestCase):
    def test_fallback_when_the_page_policy_blocks_the_scheme(self):
        self.serve_root("transport_messages.html")
        self.launch(binary=CONFIG["bridge_app"])
        r = self.report("transport")["results"]
        SchemeTransport.check_common(self, r)
        # One fallback for the document; everything after goes straight to the message channel.
        self.assertEqual(len(r["warnings"]), 1)
        self.assertTrue(r["warnings"][0].startswith(
            "IPC custom protocol failed, Halyx will now use the postMessage interface instead"))
        self.assertEqual(r["rawReply"], {"ok": [1, 2, 3]})  # raw bytes arrive as an array of numbers
        # Long object and array replies go through JSON.parse as one string; others are literals.
        self.assertEqual([r[n]["parses"] for n in ("object10240", "object10241", "string20000")], [0, 1, 0])
        self.assertEqual(r["bytesChannel"]["messages"][0], {"index": 0, "size": -1023})

    def test_callback_ids_in_use_are_not_handed_out_again(self):
        self.serve_root("callback_ids.html")
        self.launch(binary=CONFIG["bridge_app"])
        r = self.report("callback-ids")
        self.assertEqual((r["first"], r["second"]), ({"ok": "first"}, {"ok": "second"}))
        self.assertGreater(r["drawn"], 4)  # the repeated values were drawn again

    def test_a_call_that_cannot_be_sent_as_a_message_is_rejected(self):
        self.serve_root("unencodable_first.html")
        self.launch()
        r = self.report("unencodable")
        self.assertIn("cyclic", r["first"]["err"].lower())
        self.assertEqual(r["second"], {"ok": "Quorvane"})
        self.assertEqual(r["left"], 0)

    def test_malformed_messages_and_the_invoke_key(self):
        self.serve_root("messages.html")
        app = self.launch()
        r = self.report("messages")
        # Each malformed text gives one console error; a non-string message is ignored silently.
        self.assertEqual(len(r["errors"]), 2)
        self.assertEqual(r["errors"][1], "invalid value: integer `-1`, expected u32")
        self.assertEqual(r["wrongKey"], {"pending": True})
        lines = [l for l in app.stderr().splitlines() if "invoke key" in l]
        self.assertEqual(lines, ['halyx: dropped a call whose invoke key did not match (received "evil\\nthread faulted")'])
        self.assertNotIn("\nthread faulted", app.stderr())


class CallCosts(E2ETestCase):
    """What each kind of call costs the app in turns of its main loop and hops to the task pool, from
    the debug build's counters: each at the least its design needs, 50 calls of each kind in a row."""

    def costs(self, page):
        self.serve_root(page)
        app = self.launch(binary=CONFIG["bridge_app"])
        report = self.report("costs")
        app.stop()
        if report.get("error") == "this build does not count":
            self.skipTest("a build that does not count")
        self.assertNotIn("error", report)
        return report["costs"]

    def test_each_kind_of_call_takes_the_least_its_design_needs(self):
        # (turns, hops, requests, messages) per 50 calls; the reading of the counters after them is one
        # more request or message, and costs nothing else.
        for page, transport in (("call_costs.html", "scheme"), ("call_costs_messages.html", "messages")):
            costs = self.costs(page)
            for kind in costs.values():
                kind.pop("bodyReads")  # the engine's pace: a body it had not handed over yet
            crossing = {"requests": 51, "messages": 0} if transport == "scheme" else {"requests": 0, "messages": 51}
            expected = {
                # Answered where it is read, on the main thread: the answer goes in the same turn.
                "answeredWhereRead": dict(turns=0, hops=0, **crossing),
                # Run on the pool: one hop there and one task back to the main loop, which answers.
                "onThePool": dict(turns=50, hops=50, **crossing),
            }
            with self.subTest(transport=transport):
                self.assertEqual(costs, expected)


class PageScripts(E2ETestCase):
    def test_zoom_keys_when_the_web_view_enables_them(self):
        self.serve_root("zoom.html")
        self.launch(binary=CONFIG["bridge_app"])
        r = self.report("zoom")["results"]
        self.assertEqual(len(r["down"]), 5)
        self.assertAlmostEqual(r["down"][0], 0.8)
        self.assertEqual(r["down"][-1], 0.2)  # clamped, never 0 or below
        self.assertEqual(r["up"], [10])
        self.assertEqual(r["reset"], [1])
        self.assertEqual(len(r["others"]), 1)  # "+" with Ctrl; other keys and unmodified ones change nothing
        self.assertAlmostEqual(r["others"][0], 1.2)
        self.assertAlmostEqual(r["wheel"][0][0], 1.0)  # a zero deltaY lowers the level
        self.assertTrue(r["wheel"][1])
        # The test build's table allows the command: the page's viewport halves at zoom 2.
        self.assertEqual(r["zoom"], {"ok": None})
        self.assertEqual(r["viewport"], [1400, 700])

    def test_reload_with_a_call_in_flight(self):
        self.serve_root("reload.html")
        self.launch(binary=CONFIG["bridge_app"])
        r = self.report("reload")
        self.assertEqual(r["fresh"], 0)  # a fresh callback registry
        self.assertEqual(r["metadata"]["currentWindow"]["label"], "main")
        self.assertEqual(r["after"], {"ok": "after reload"})
        for w in r["warnings"]:
            self.assertTrue(w.startswith("[HALYX] Couldn't find callback id "), w)



class PageApi(E2ETestCase):
    """A page written against the typed page API module (page-api/), served to the app."""

    def test_commands_events_and_channels_through_the_module(self):
        self.serve_root("page_api.html")
        self.launch(binary=CONFIG["bridge_app"])
        r = self.report("page-api")["results"]
        self.assertEqual(r["echo"], {"a": [1, "x"]})
        self.assertEqual(r["refused"], "Command plugin:window|no_such_command not allowed by ACL")  # rejections reach the caller
        # Heard from emit and emitTo, and nothing after unlistening.
        self.assertEqual(r["heard"], [["ping", 1], ["ping", 2]])
        self.assertEqual(r["once"], 1)
        self.assertTrue(r["resized"])
        self.assertEqual((r["channel"], r["sizes"]), (None, [10, 20000, 30, 70000, 5]))
        self.assertEqual(r["src"], "asset://localhost/%2Ftmp%2Fa%20b.png")
        # The typed command functions call the commands they are named for.
        typed = r["typed"]
        self.assertEqual(typed["join"], {"ok": "a/b"})
        self.assertEqual(typed["innerSize"]["ok"], {"width": 1200, "height": 800})
        self.assertEqual(typed["isMaximized"], {"ok": False})
        self.assertEqual(set(typed["monitor"]["ok"]), {"name", "size", "position", "workArea", "scaleFactor"})
        self.assertEqual(typed["webviews"], {"ok": [{"window_label": "main", "label": "main"}]})
        self.assertEqual([type(v) for v in typed["menu"]["ok"]], [int, str])

    @unittest.skipUnless(CONFIG.get("command_dump"), "this build has no command dump")
    def test_failures_answer_the_texts_the_command_tables_declare(self):
        # What pages match on: each text a failing command answered is one its table declares (a
        # <placeholder> stands for any part), and so one the command reference lists.
        self.serve_root("page_api.html")
        self.launch(binary=CONFIG["bridge_app"])
        failures = self.report("page-api")["results"]["failures"]
        dump = json.loads(subprocess.run([CONFIG["command_dump"]], check=True, capture_output=True, text=True).stdout)
        declared = {f"{c['plugin']}|{c['command']}": c["errors"] for c in dump["commands"]}
        as_pattern = lambda form: re.compile("".join(".+" if part.startswith("<") else re.escape(part)
                                                     for part in re.split(r"(<[^>]+>)", form)) + r"\Z", re.S)
        for key, outcome in failures.items():
            with self.subTest(command=key):
                self.assertIn("err", outcome)
                self.assertTrue(any(as_pattern(form).match(outcome["err"]) for form in declared[key]),
                                f"{outcome['err']!r} is not among {declared[key]}")


if __name__ == "__main__":
    unittest.main()
