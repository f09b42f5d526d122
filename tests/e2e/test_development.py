"""A development build's run against a web developer's own server (another address, plain http), and
the engine's web inspector on request; the product's entry point reads neither option nor variable."""
import socket
import urllib.request

from devserver import DevServer
from harness import CONFIG, PAGE_API, PAGES, E2ETestCase, wait_until


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# Answered only to the product's own pages: remote pages are refused every command.
ROWS = [
    ("plugin:app|name", None, {"ok": "Quorvane"}),
    ("plugin:window|title", None, {"ok": "Quorvane"}),
    ("plugin:event|emit", {"event": "dev-server-ping"}, {"ok": None}),
]


class DevelopmentAddress(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A plain-http dev server on a port of its own, as `npm run dev` starts one.
        cls.dev = DevServer(PAGES, free_port(), None, None, mounts={"page-api/": PAGE_API}).start()
        cls.dev_address = f"http://127.0.0.1:{cls.dev.httpd.server_address[1]}/"

    @classmethod
    def tearDownClass(cls):
        cls.dev.stop()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        with self.dev._lock:
            self.dev.requests.clear()
        while not self.dev.reports.empty():
            self.dev.reports.get_nowait()

    def test_the_dev_servers_page_is_the_products_own_from_the_option_or_the_variable(self):
        with self.dev._lock:
            self.dev.rows = [{"cmd": c, "args": a, "settle": 5000} for (c, a, _) in ROWS]
        self.dev.index = "rows.html"
        for how in ("option", "variable"):
            with self.subTest(how=how):
                launch = {"args": ["--address", self.dev_address]} if how == "option" else \
                    {"env": {"QUORVANE_DEV_ADDRESS": self.dev_address}}
                app = self.launch(**launch)
                results = self.report("rows", server=self.dev)["results"]
                self.assertEqual(results, [expected for (_, _, expected) in ROWS])
                # The compiled-in address was never asked for.
                self.assertEqual(self.server.paths_requested(), [])
                app.stop()

    def test_a_bad_option_ends_the_run_with_a_line_that_says_why(self):
        cases = [
            (["--address", "localhost:5173"], "--address must be an absolute http or https address"),
            (["--remote-inspector", "0"], "--remote-inspector must be a port number from 1 to 65535"),
            (["--adress"], 'unknown option "--adress"'),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                app = self.launch(args=args)
                self.assertEqual(app.wait(20), 2)
                self.assertIn(text, app.stderr())

    def test_the_product_entry_point_reads_no_option_and_no_variable(self):
        self.serve_root("viewport.html")
        port = free_port()
        self.launch(binary=CONFIG["product_entry"],
                    args=["--address", self.dev_address, "--open-inspector", "--remote-inspector", str(port)],
                    env={"QUORVANE_DEV_ADDRESS": self.dev_address, "QUORVANE_INSPECTOR": "open",
                         "QUORVANE_REMOTE_INSPECTOR": str(port)})
        # The compiled-in address, whatever it is given ...
        report = self.report("viewport")
        self.assertEqual((report["href"], report["height"]), (CONFIG["web_address"], 900))
        self.assertEqual(self.dev.paths_requested(), [])
        # ... and no inspector: none docks below the page, and nothing serves the remote one.
        with self.assertRaises(TimeoutError):
            self.report("viewport", timeout=4)
        with socket.socket() as s:
            self.assertNotEqual(s.connect_ex(("127.0.0.1", port)), 0)


class Inspector(E2ETestCase):
    def test_the_inspector_opens_at_start_only_when_asked(self):
        # The engine docks it below the page in the page's window: the page's viewport gives it room.
        self.serve_root("viewport.html")
        for args, opens in ((["--open-inspector"], True), (["--inspector"], False), ([], False)):
            with self.subTest(args=args):
                app = self.launch(args=args)
                self.assertEqual(self.report("viewport")["height"], 900)
                if opens:
                    self.assertLess(self.report("viewport", timeout=30)["height"], 800)
                else:
                    with self.assertRaises(TimeoutError):
                        self.report("viewport", timeout=4)
                app.stop()

    def test_the_remote_inspector_lists_the_page_on_the_loopback_port(self):
        self.serve_root("report.html")
        port = free_port()
        self.launch(args=["--remote-inspector", str(port)])
        self.report("loaded")

        def listing():
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=5) as r:
                    return r.read().decode("utf-8", "replace")
            except OSError:
                return None
        page = wait_until(listing, 30, what="the remote inspector's page")
        self.assertIn(CONFIG["web_address"], page)
