"""When the product's address cannot be reached: the app's own page in its place, back by itself when the
server answers again, "Try again" through a real click, and a certificate that is never bypassed. The run
loads a server of the test's own (a development build's --address), so that it can be down and come up."""
import os
import socket
import subprocess
import threading
import time

from devserver import DevServer
from harness import PAGES, E2ETestCase, needs_x, wait_until
from test_development import free_port

ROWS = [("plugin:app|name", None, {"ok": "Quorvane"}), ("plugin:window|title", None, {"ok": "Quorvane"})]


class Silent:
    """A server that takes each connection and closes it at once: it does not answer. Counts the app's
    attempts: connections more than a second apart (one load may connect more than once)."""

    def __init__(self, port):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(16)
        self.connections = []  # when each came
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.connections.append(time.monotonic())
            conn.close()

    @property
    def attempts(self):
        times = list(self.connections)
        return sum(1 for i, t in enumerate(times) if i == 0 or t - times[i - 1] > 1.0)

    def close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)  # wakes the accept() (a close alone leaves it listening)
        except OSError:
            pass
        self.sock.close()
        self._thread.join(5)


class Unreachable(E2ETestCase):
    def server_on(self, port, index, cert=None, key=None):
        server = DevServer(PAGES, port, cert, key).start()
        self.addCleanup(server.stop)
        server.index = index
        return server

    def test_the_page_comes_back_by_itself_with_its_bridge(self):
        port = free_port()
        down = Silent(port)
        self.addCleanup(down.close)
        self.launch(args=["--address", f"http://127.0.0.1:{port}/"])
        wait_until(lambda: down.attempts >= 1, 30, what="the first attempt")
        down.close()
        server = self.server_on(port, "rows.html")
        with server._lock:
            server.rows = [{"cmd": c, "args": a, "settle": 5000} for (c, a, _) in ROWS]
        # The first automatic attempt comes within seconds; the bridge works as after any load.
        results = server.wait_report(30, lambda r: r.get("event") == "rows")["results"]
        self.assertEqual(results, [expected for (_, _, expected) in ROWS])

    @needs_x
    def test_try_again_through_a_real_click(self):
        port = free_port()
        down = Silent(port)
        self.addCleanup(down.close)
        app = self.launch(args=["--address", f"http://127.0.0.1:{port}/"])
        # Three attempts failed (at the start, 5 s and 15 s later): the next one waits 20 s, so what loads
        # the page in the next seconds is the click.
        wait_until(lambda: down.attempts >= 3, 40, what="the second retry")
        down.close()
        server = self.server_on(port, "report.html")
        window = app.window(title="Quorvane")
        bar = window.info()["height"] - 900
        deadline = time.monotonic() + 12
        while True:
            window.click(700, bar + 450)  # "Try again", in the middle of the page (once it is drawn)
            try:
                self.assertEqual(server.wait_report(3)["event"], "loaded")
                break
            except TimeoutError:
                if time.monotonic() > deadline:
                    raise

    def test_an_untrusted_certificate_is_named_and_never_bypassed(self):

        # A certificate for localhost that this build does not trust (it trusts only its own test one).
        folder = self.display_tmp()
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"],
                       check=True, capture_output=True)
        port = free_port()
        server = self.server_on(port, "report.html", cert, key)
        address = f"https://localhost:{port}/"

        session, _ = self.webdriver_session(["--address", address])
        from selenium.common.exceptions import WebDriverException

        def ask(read):
            """What `read` answers once no page is being replaced under the driver's question."""
            def attempt():
                try:
                    return (read(),)
                except WebDriverException:
                    return None
            return wait_until(attempt, 20, what="an answer from the page")[0]
        try:
            title = "The server's certificate could not be trusted"
            wait_until(lambda: ask(lambda: session.title) == title, 30, what="the app's own page")
            text = ask(lambda: session.find_element("tag name", "body").text)
            self.assertIn(address, text)
            self.assertIn("no way around", text)
            # The app's page is no page of the product: it has no authority of the product's.
            self.assertEqual(ask(lambda: session.execute_script("return location.href")), "about:blank")
            # Retries come and fail (each shows the app's page again): nothing of the server is ever shown.
            time.sleep(6)
            self.assertEqual(ask(lambda: session.execute_script("return location.href")), "about:blank")
            self.assertNotEqual(ask(lambda: session.title), "Quorvane test page")
            self.assertEqual(server.paths_requested(), [])
            self.assertTrue(server.reports.empty())
        finally:
            session.quit()
