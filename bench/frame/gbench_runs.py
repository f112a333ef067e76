"""Runs a Google Benchmark executable and reads its JSON results."""

import json
import os
import subprocess
import tempfile

NANOSECONDS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run_benchmark(binary, folder, env, arguments=()):
    """Runs `binary` in `folder` and returns its aggregates as {run name: {aggregate: entry}}, each
    entry with its real time in nanoseconds under "real_ns" (for the coefficient of variation, the
    fraction it names)."""
    with tempfile.TemporaryDirectory(prefix="velta-gbench-") as scratch:
        out = os.path.join(scratch, "results.json")
        completed = subprocess.run([binary, f"--benchmark_out={out}", "--benchmark_out_format=json", *arguments],
                                   cwd=folder, env=env, capture_output=True, text=True, timeout=1800)
        if completed.returncode != 0 or not os.path.exists(out):
            raise RuntimeError(f"{os.path.basename(binary)} failed with status {completed.returncode}: "
                               f"{completed.stderr.strip()[-500:]}")
        with open(out) as file:
            results = json.load(file)
    runs = {}
    for entry in results["benchmarks"]:
        if entry.get("error_occurred"):
            raise RuntimeError(f"{entry['name']}: {entry.get('error_message', 'error')}")
        if entry.get("run_type") != "aggregate":
            continue
        if entry.get("aggregate_unit") == "percentage":
            entry["real_ns"] = entry["real_time"]
        else:
            entry["real_ns"] = entry["real_time"] * NANOSECONDS_PER_UNIT[entry["time_unit"]]
        runs.setdefault(entry["run_name"], {})[entry["aggregate_name"]] = entry
    return runs
