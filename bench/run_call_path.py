"""The app's own share of a call, without the engine: halyx_bench_call_path run several times, each
case's time as a ratio of its baseline's (the least a call of that kind needs), measured in the same
run. Prints a markdown table: the median of the runs' ratios and their range, and the times of the
last run. Build first: `cmake --preset bench && cmake --build --preset bench`.

    python3 bench/run_call_path.py [RUNS]        (default 5)
"""
import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build", "bench", "bench", "halyx_bench_call_path")
CASES = (("SchemeCall", "SchemeBaseline", "scheme"), ("MessageCall", "MessageBaseline", "message transport"))
SIZES = {"16": "tiny", "10240": "10 KiB", "1048576": "1 MiB"}


def one_run():
    out = subprocess.run([PROGRAM, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred"):
            raise SystemExit(f"{b.get('run_name', b.get('name'))}: {b.get('error_message')}")
        if b.get("aggregate_name") == "median":
            times[b["run_name"]] = b["real_time"]  # nanoseconds
    for app, base, _ in CASES:
        for size in SIZES:
            for name in (f"{app}/{size}", f"{base}/{size}"):
                if name not in times:
                    raise SystemExit(f"{name}: no median reported (a case that failed reports none)")
    return times


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    results = [one_run() for _ in range(runs)]
    print("| call | payload | baseline (ns) | app (ns) | app / baseline: median of runs | runs: lowest-highest |")
    print("|---|---|---|---|---|---|")
    for app, base, label in CASES:
        for size, size_label in SIZES.items():
            ratios = [r[f"{app}/{size}"] / r[f"{base}/{size}"] for r in results]
            last = results[-1]
            print(f"| {label} | {size_label} | {last[f'{base}/{size}']:.0f} | {last[f'{app}/{size}']:.0f} | "
                  f"{statistics.median(ratios):.2f} | {min(ratios):.2f}-{max(ratios):.2f} |")
    print(f"\n{runs} runs, each the median of 5 repetitions per case")


if __name__ == "__main__":
    main()
