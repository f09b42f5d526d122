"""A small https server on this machine for test and demo builds.

Serves files from a folder, remembers every request it saw, and takes reports that pages POST to
/__report (JSON), so a test can wait for what the page observed. Standard library only.
"""
import argparse
import json
import os
import queue
import ssl
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}


class DevServer:
    def __init__(self, root, port, cert, key, host="127.0.0.1", index="index.html", mounts=None):
        # One folder, or a list searched in order; `mounts` serves other folders under a path prefix
        # ({"page-api/": folder}).
        self.roots = [os.path.abspath(r) for r in ([root] if isinstance(root, str) else root)]
        self.mounts = {prefix: os.path.abspath(folder) for prefix, folder in (mounts or {}).items()}
        self.index = index
        self.requests = []  # (method, path, headers)
        self.reports = queue.Queue()
        self.rows = []  # the command rows a table-driven page fetches from /__rows
        self._lock = threading.Lock()

        server = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _record(self):
                with server._lock:
                    server.requests.append((self.command, self.path, dict(self.headers)))

            def do_GET(self):
                self._record()
                path = self.path.split("?", 1)[0].split("#", 1)[0]
                if path == "/__rows":
                    with server._lock:
                        body = json.dumps(server.rows).encode("utf-8")
                    return self._send(200, {"Content-Type": "application/json", "Cache-Control": "no-store"}, body)
                if path == "/__auth":  # asks for HTTP authentication, as a server behind a login would
                    return self._send(401, {"Content-Type": "text/plain", "WWW-Authenticate": 'Basic realm="e2e"'},
                                      b"log in first")
                rel = server.index if path == "/" else path.lstrip("/")
                full = server.find(rel)
                if full is None:
                    return self._send(404, {"Content-Type": "text/plain"}, b"not found")
                with open(full, "rb") as f:
                    body = f.read()
                ctype = CONTENT_TYPES.get(os.path.splitext(full)[1], "application/octet-stream")
                headers = {"Content-Type": ctype, "Cache-Control": "no-store"}
                if self.path.split("#", 1)[0].endswith("?attachment"):
                    headers["Content-Disposition"] = 'attachment; filename="saved.html"'
                self._send(200, headers, body)

            def do_POST(self):
                self._record()
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                if self.path.startswith("/__report"):
                    try:
                        server.reports.put(json.loads(body.decode("utf-8")))
                    except ValueError:
                        server.reports.put({"unparsable": body.decode("utf-8", "replace")})
                    return self._send(204, {}, b"")
                self._send(404, {"Content-Type": "text/plain"}, b"not found")

            def _send(self, status, headers, body):
                self.send_response(status)
                for k, v in headers.items():
                    self.send_header(k, v)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if self.command != "HEAD":
                    self.wfile.write(body)

        self.httpd = ThreadingHTTPServer((host, port), Handler)
        self.httpd.daemon_threads = True
        # Without a certificate it serves plain http, as a web developer's own dev server does.
        if cert:
            ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            ctx.load_cert_chain(cert, key)
            self.httpd.socket = ctx.wrap_socket(self.httpd.socket, server_side=True)
        self._thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def find(self, rel):
        for prefix, folder in self.mounts.items():
            if rel.startswith(prefix):
                full = os.path.abspath(os.path.join(folder, rel[len(prefix):]))
                return full if full.startswith(folder + os.sep) and os.path.isfile(full) else None
        for root in self.roots:
            full = os.path.abspath(os.path.join(root, rel))
            if full.startswith(root + os.sep) and os.path.isfile(full):
                return full
        return None

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    def paths_requested(self, method="GET"):
        with self._lock:
            return [p for (m, p, _) in self.requests if m == method]

    def wait_report(self, timeout=20.0, predicate=None):
        """The next report (that satisfies predicate), or raises TimeoutError."""
        import time

        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no report from the page")
            try:
                report = self.reports.get(timeout=left)
            except queue.Empty:
                raise TimeoutError("no report from the page") from None
            if predicate is None or predicate(report):
                return report


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    args = ap.parse_args()
    server = DevServer(args.root, args.port, args.cert, args.key).start()
    print(f"serving {args.root} on https://localhost:{args.port}/", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.stop()


if __name__ == "__main__":
    main()
