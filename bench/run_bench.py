"""Bridge benchmark: the app's round trips against the engine's floor, measured in the same run.

Builds nothing: run `cmake --preset bench && cmake --build --preset bench` first (an optimised build). Prints a markdown table of medians and
ratios (app / floor) over a few alternating rounds.
"""
import os
import re
import signal
import statistics
import subprocess
import sys
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from devserver import DevServer  # noqa: E402
from xdisplay import Display  # noqa: E402

BUILD = os.path.join(ROOT, "build", "bench")
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))


def cache_value(name):
    with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
        return re.search(rf"^{name}:[A-Z]+=(.*)$", f.read(), re.M).group(1)


def measure(display, server, argv, page):
    server.index = page
    # A session of its own, so the program's web and network processes end with it before the next run.
    proc = subprocess.Popen(argv, env=display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        return server.wait_report(300, lambda r: r.get("event") == "bench")
    finally:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        time.sleep(1)


def main():
    address = cache_value("QUORVANE_WEB_ADDRESS")
    host = urllib.parse.urlsplit(address).hostname
    port = urllib.parse.urlsplit(address).port or 443
    certs = os.path.join(BUILD, "test-certificate")
    server = DevServer([os.path.join(ROOT, "bench", "pages"), os.path.join(ROOT, "tests", "e2e", "pages")], port,
                       os.path.join(certs, "cert.pem"), os.path.join(certs, "key.pem")).start()
    app = [os.path.join(BUILD, "tests", "apps", "halyx_bridge_app")]
    floor = os.path.join(BUILD, "bench", "halyx_bench_floor")
    samples = {}
    try:
        with Display() as display:
            for round_number in range(ROUNDS):
                for page in ("bench.html", "bench_messages.html", "bench_events.html"):
                    # Alternate which program goes first, so neither always follows the other.
                    for mode in (("floor", "app") if round_number % 2 == 0 else ("app", "floor")):
                        argv = app if mode == "app" else [floor, f"{address}{page}?mode=floor",
                                                         os.path.join(certs, "cert.pem"), host]
                        r = measure(display, server, argv, page)
                        for k, v in r.items():
                            if isinstance(v, (int, float)):
                                samples.setdefault((r["transport"], k, mode), []).append(v)
    finally:
        server.stop()

    rows = [
        ("scheme", "sequential_ms", "sequential round trip (ms/call)", "<= 1.10"),
        ("scheme", "inflight_per_s", "256 in flight (calls/s)", ">= 0.95"),
        ("scheme", "bare_fetch_ms", "bare ipc fetch answered at once (ms)", "<= 1.05"),
        ("scheme", "json_1mib_ms", "1 MiB JSON reply (ms)", "<= 1.10"),
        ("scheme", "raw_16mib_ms", "16 MiB raw channel message (ms)", ""),
        ("messages", "sequential_ms", "message transport, sequential (ms/call)", "<= 1.10"),
        ("messages", "inflight_per_s", "message transport, 256 in flight (calls/s)", ">= 0.95"),
        ("events", "burst_10k_ms", "10,000 events to one listener, at once (ms)", "<= 0.20"),
        ("events", "latency_p50_ms", "event latency at 1,000/s, p50 (ms)", ""),
        ("events", "latency_p99_ms", "event latency at 1,000/s, p99 (ms)", ""),
    ]
    print(f"| measure | floor | app | app / floor | target |")
    print(f"|---|---|---|---|---|")
    for transport, key, label, target in rows:
        f = statistics.median(samples[(transport, key, "floor")])
        a = statistics.median(samples[(transport, key, "app")])
        print(f"| {label} | {f:.3f} | {a:.3f} | {a / f:.2f} | {target} |")
    print(f"\nmedians of {ROUNDS} alternating rounds")


if __name__ == "__main__":
    main()
