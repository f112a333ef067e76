"""The measurements of the program against the peer: frame rate, start-up and memory."""

import statistics
import subprocess
import time

from counted_run import CountedRun

# How often the swap counter reports during a frame-rate run, in milliseconds.
REPORT_PERIOD_MS = 50
FIRST_FRAME_TIMEOUT = 30.0
RECREATION_TIMEOUT = 15.0
# Time for a new window's first frames before its memory is read.
RECREATION_SETTLE = 0.1


class Sample:
    """Values of one figure from several runs, with their median and range."""

    def __init__(self, values):
        self.values = list(values)
        self.median = statistics.median(self.values)
        self.low = min(self.values)
        self.high = max(self.values)


def frame_rate(run, warmup, seconds):
    """Frames per second over `seconds`, counted from `warmup` seconds after the first frame."""
    first = run.wait_until(lambda report: report.windows, FIRST_FRAME_TIMEOUT).first_swap_ns()
    time.sleep(warmup + seconds + 2 * REPORT_PERIOD_MS / 1000)
    report = run.wait_until(lambda report: report.swaps and report.swaps[-1][1] - first >= (warmup + seconds) * 1e9,
                            FIRST_FRAME_TIMEOUT)
    start = next(line for line in report.swaps if line[1] - first >= warmup * 1e9)
    end = report.swaps[-1]
    return (end[0] - start[0]) / ((end[1] - start[1]) / 1e9)


def frame_rates(tools, env, rounds, warmup, seconds):
    """Alternating runs of the program and the peer, which of them goes first swapped every round.

    Returns the program's and the peer's frame rates, the ratio of each round's pair, the peak
    resident sizes, and the renderer and version strings each reported."""
    rates = {tools.program: [], tools.peer: []}
    peaks = {tools.program: [], tools.peer: []}
    renderers = set()
    ratios = []
    for number in range(rounds):
        pair = (tools.program, tools.peer) if number % 2 == 0 else (tools.peer, tools.program)
        for program in pair:
            with CountedRun(tools, program, env, REPORT_PERIOD_MS) as run:
                rates[program].append(frame_rate(run, warmup, seconds))
                peaks[program].append(run.status_kib("VmHWM"))
                report = run.report()
                renderers.add((report.renderer, report.version))
        ratios.append(rates[tools.program][-1] / rates[tools.peer][-1])
    return {
        "program": Sample(rates[tools.program]),
        "peer": Sample(rates[tools.peer]),
        "ratio": Sample(ratios),
        "program_peak": Sample(peaks[tools.program]),
        "peer_peak": Sample(peaks[tools.peer]),
        "renderers": renderers,
    }


def startup_time(tools, program, env):
    """Milliseconds from just before exec to the return of the first buffer swap."""
    with CountedRun(tools, program, env) as run:
        report = run.wait_until(lambda report: report.windows and report.exec_ns, FIRST_FRAME_TIMEOUT)
        return (report.first_swap_ns() - report.exec_ns) / 1e6


def startup_times(tools, env, runs):
    """Alternating starts of the program and the peer; the ratio is taken of each pair."""
    times = {tools.program: [], tools.peer: []}
    ratios = []
    for number in range(runs):
        pair = (tools.program, tools.peer) if number % 2 == 0 else (tools.peer, tools.program)
        for program in pair:
            times[program].append(startup_time(tools, program, env))
        ratios.append(times[tools.program][-1] / times[tools.peer][-1])
    return {"program": Sample(times[tools.program]), "peer": Sample(times[tools.peer]), "ratio": Sample(ratios)}


def recreate_window(run, env):
    """Presses F1 and waits until a new window has presented its first frame."""
    windows = len(run.report().windows)
    subprocess.run(["xdotool", "key", "F1"], env=env, check=True, timeout=30)
    run.wait_until(lambda report: len(report.windows) > windows, RECREATION_TIMEOUT)
    time.sleep(RECREATION_SETTLE)


def recreation_growth(tools, program, env, warmup, count):
    """Resident size at the first window, after `warmup` F1 re-creations and after `count` more, in
    KiB, with the peak,
    the least-squares slope per re-creation over the samples taken after each one, and the growth
    of the heap in use between the same two windows' first frames."""
    with CountedRun(tools, program, env) as run:
        run.wait_until(lambda report: report.windows, FIRST_FRAME_TIMEOUT)
        time.sleep(RECREATION_SETTLE)
        start = run.status_kib("VmRSS")
        for _ in range(warmup):
            recreate_window(run, env)
        before = run.status_kib("VmRSS")
        samples = []
        for _ in range(count):
            recreate_window(run, env)
            samples.append(run.status_kib("VmRSS"))
        after = run.status_kib("VmRSS")
        peak = run.status_kib("VmHWM")
        windows = run.report().windows
    heap_growth = (windows[warmup + count][3] - windows[warmup][3]) / 1024
    return {"start": start, "before": before, "after": after, "growth": after - before, "peak": peak,
            "slope": statistics.linear_regression(range(count), samples).slope, "heap_growth": heap_growth,
            "windows": len(windows)}
