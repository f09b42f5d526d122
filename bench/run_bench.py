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
PAGES = ("bench.html", "bench_long.html", "bench_messages.html", "bench_events.html", "bench_start.html", "bench_protocol.html")
# Pages that measure the floor program only (the bridge's protocol shaped by hand inside it).
FLOOR_ONLY = ("bench_protocol.html",)
# BENCH_PAGES=bench_start.html (comma-separated) measures some pages only.
PAGES = tuple(os.environ["BENCH_PAGES"].split(",")) if os.environ.get("BENCH_PAGES") else PAGES


def cache_value(name):
    with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
        return re.search(rf"^{name}:[A-Z]+=(.*)$", f.read(), re.M).group(1)


def memory_mib(pid, field):
    """A /proc figure of one process in MiB: VmRSS from status, or Pss from smaps_rollup."""
    name = "smaps_rollup" if field == "Pss" else "status"
    try:
        with open(f"/proc/{pid}/{name}") as f:
            return int(re.search(rf"^{field}:\s+(\d+) kB", f.read(), re.M).group(1)) / 1024
    except (OSError, AttributeError):
        return 0.0


def session_pids(sid):
    """The processes of a session (the program and the engine's processes it started)."""
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[3]) == sid:
                    pids.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    return pids


def measure(display, server, argv, page):
    server.index = page
    started = time.time()
    # A session of its own, so the program's web and network processes end with it before the next run.
    proc = subprocess.Popen(argv, env=display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        r = server.wait_report(300, lambda r: r.get("event") == "bench")
        if r.get("transport") == "start":
            # From the program's start to its page, on the one wall clock; memory once the page has loaded.
            r["commit_ms"] = r.pop("committed_at") - started * 1000
            r["first_script_ms"] = r.pop("script_at") - started * 1000
            r["rss_mib"] = memory_mib(proc.pid, "VmRSS")
            r["pss_all_mib"] = sum(memory_mib(pid, "Pss") for pid in session_pids(proc.pid))
        return r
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
    # Start-up and memory are the product's own: the Quorvane app as built for this machine's server.
    product = [os.path.join(BUILD, "quorvane", "quorvane")]
    floor = os.path.join(BUILD, "bench", "halyx_bench_floor")
    samples = {}
    try:
        with Display() as display:
            for round_number in range(ROUNDS):
                for page in PAGES:
                    # Alternate which program goes first, so neither always follows the other.
                    modes = ("floor", "app") if round_number % 2 == 0 else ("app", "floor")
                    for mode in ("floor",) if page in FLOOR_ONLY else modes:
                        argv = (product if page == "bench_start.html" else app) if mode == "app" else [floor, f"{address}{page}?mode=floor",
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
        ("scheme", "sequential_ms", "sequential, against the floor making its calls as the bridge does (ms/call)", "", "shaped_sequential_ms"),
        ("scheme", "inflight_per_s", "256 in flight, against the floor making its calls as the bridge does (calls/s)", "", "shaped_inflight_per_s"),
        ("scheme", "sequential_ms", "sequential, against the same made from a script world of the floor's own (ms/call)", "", "world_sequential_ms"),
        ("scheme", "inflight_per_s", "256 in flight, against the same made from a script world of the floor's own (calls/s)", "", "world_inflight_per_s"),
        ("scheme", "bare_fetch_ms", "bare ipc fetch answered at once (ms/call)", "<= 1.05"),
        ("scheme", "json_1mib_ms", "1 MiB JSON reply (ms)", "<= 1.10"),
        ("scheme", "raw_16mib_ms", "16 MiB raw channel message (ms)", "<= 0.83"),
        ("long", "sequential_ms", "sequential, 5,000 in a row (ms/call)", "<= 1.10"),
        ("long", "sequential_ms", "sequential, 5,000 in a row, against the floor making its calls as the bridge does (ms/call)", "", "shaped_sequential_ms"),
        ("long", "sequential_ms", "sequential, 5,000 in a row, against the same made from a script world of the floor's own (ms/call)", "", "world_sequential_ms"),
        ("long", "bare_fetch_ms", "bare ipc fetch, 5,000 in a row (ms/call)", "<= 1.05"),
        ("messages", "sequential_ms", "message transport, sequential (ms/call)", "<= 1.10"),
        ("messages", "inflight_per_s", "message transport, 256 in flight (calls/s)", ">= 0.95"),
        ("messages", "sequential_ms", "message transport, sequential, against the floor making its calls as the bridge does (ms/call)", "", "shaped_sequential_ms"),
        ("messages", "inflight_per_s", "message transport, 256 in flight, against the floor making its calls as the bridge does (calls/s)", "", "shaped_inflight_per_s"),
        ("messages", "sequential_ms", "message transport, sequential, against the same made from a script world of the floor's own (ms/call)", "", "world_sequential_ms"),
        ("messages", "inflight_per_s", "message transport, 256 in flight, against the same made from a script world of the floor's own (calls/s)", "", "world_inflight_per_s"),
        ("events", "burst_10k_ms", "10,000 events to one listener, at once (ms)", "<= 0.20"),
        ("events", "latency_p50_ms", "event latency at 1,000/s, p50 (ms)", ""),
        ("events", "latency_p99_ms", "event latency at 1,000/s, p99 (ms)", ""),
        ("start", "commit_ms", "start-up: process start to main page committed (ms)", "<= 1.05"),
        ("start", "first_script_ms", "start-up: process start to the page's first script (ms)", ""),
        ("start", "rss_mib", "resident memory of the app process after load (MiB)", "<= 1.05"),
        ("start", "pss_all_mib", "memory of all its processes after load, proportional (MiB)", ""),
    ]
    # Per row: the ratio of the medians, then the median and the range of each round's own app / floor
    # ratio (the two programs of a round run one after the other, under much the same load).
    print("| measure | floor | app | app / floor | rounds: median | rounds: lowest-highest | target |")
    print("|---|---|---|---|---|---|---|")
    # A row may compare the app's figure with another of the floor's (the floor's fifth member).
    for transport, key, label, target, *floor_key in rows:
        floors = samples.get((transport, floor_key[0] if floor_key else key, "floor"))
        apps = samples.get((transport, key, "app"))
        if not floors or not apps:
            continue
        f, a = statistics.median(floors), statistics.median(apps)
        ratios = [x / y for x, y in zip(apps, floors)]
        print(f"| {label} | {f:.3f} | {a:.3f} | {a / f:.2f} | {statistics.median(ratios):.2f} | {min(ratios):.2f}-{max(ratios):.2f} | {target} |")
    print(f"\nmedians of {ROUNDS} alternating rounds")

    # The floor program doing what the bridge's page side does, against its bare calls, in one process:
    # the median of the rounds' ratios. Each entry names the page's transport and the prefixes of the
    # shaped and the bare figures ("<prefix>sequential_ms", "<prefix>inflight_per_s").
    protocol = [
        ("scheme: the bridge's request headers and key only (shaped / bare)", "protocol", "scheme_request_", "scheme_bare_"),
        ("scheme: the bridge's whole page side (shaped / bare)", "protocol", "scheme_bridge_", "scheme_bare_"),
        ("messages: the bridge's whole page side (shaped / bare)", "protocol", "messages_bridge_", "messages_bare_"),
        ("scheme: a 1 MiB JSON reply read as the bridge reads it (shaped / bare)", "protocol", "big_bridge_", "big_bare_"),
        # The hop to a script world of the floor's own, as the bridge's calls make it, against the same
        # calls made from the page's world: what the engine charges for the bridge's own world.
        ("scheme: the hop between worlds (world / page's world)", "protocol", "scheme_world_", "scheme_bridge_"),
        ("messages: the hop between worlds (world / page's world)", "protocol", "messages_world_", "messages_bridge_"),
        ("scheme: a 1 MiB JSON reply, the hop between worlds (world / page's world)", "protocol", "big_world_", "big_bridge_"),
        # The same in the call pages' floor runs (blocks of 100 calls and 256 at once, alternating).
        ("scheme: the bridge's whole page side, in the call page's floor run (shaped / bare)", "scheme", "shaped_", ""),
        ("messages: the bridge's whole page side, in the call page's floor run (shaped / bare)", "messages", "shaped_", ""),
    ]
    if any((transport, shaped + "sequential_ms", "floor") in samples for _, transport, shaped, _ in protocol):
        print("\n| in the floor program (the row says which two kinds of call) | sequential: ratio | rounds | 256 in flight: ratio | rounds |")
        print("|---|---|---|---|---|")
        for label, transport, shaped, bare in protocol:
            cells = []
            for figure in ("sequential_ms", "inflight_per_s"):
                s_ = samples.get((transport, shaped + figure, "floor"))
                b_ = samples.get((transport, bare + figure, "floor"))
                if not s_ or not b_:
                    cells += ["", ""]
                    continue
                ratios = [x / y for x, y in zip(s_, b_)]
                cells += [f"{statistics.median(ratios):.2f}", f"{min(ratios):.2f}-{max(ratios):.2f}"]
            if any(cells):
                print(f"| {label} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
