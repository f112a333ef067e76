"""The measurements of the program against the peer: frame rate, start-up and memory."""

import statistics
import subprocess
import time

from counted_run import CountedRun

# How often the swap counter reports during the frame-rate run, in milliseconds.
REPORT_PERIOD_MS = 10
FIRST_FRAME_TIMEOUT = 30.0
RECREATION_TIMEOUT = 5.0
RECREATION_PRESSES = 3
# Seconds F1 is held: hundreds of passes of the program's loop, well short of auto-repeat.
KEY_HOLD = 0.05
# Time for a new window's first frames before its memory is read.
RECREATION_SETTLE = 0.1


class Sample:
    """Values of one figure from several runs or slices: median, quartiles and range."""

    def __init__(self, values):
        self.values = list(values)
        self.median = statistics.median(self.values)
        self.low = min(self.values)
        self.high = max(self.values)
        if len(self.values) > 1:
            self.lower_quartile, _, self.upper_quartile = statistics.quantiles(self.values, n=4)
        else:
            self.lower_quartile = self.upper_quartile = self.median


def slice_rate(report, begin_ns, end_ns):
    """Frames per second between the first and the last report within [begin_ns, end_ns]."""
    lines = [line for line in report.swaps if begin_ns <= line[1] <= end_ns]
    if len(lines) < 2 or lines[-1][1] == lines[0][1]:
        raise RuntimeError("a frame-rate slice saw fewer than two reports")
    return (lines[-1][0] - lines[0][0]) / ((lines[-1][1] - lines[0][1]) / 1e9)


def cpu_and_swaps(runs):
    """CPU seconds and swaps so far of each run, read with all of them stopped; the swaps are
    those of the last report, at most one report period before the stop."""
    for run in runs:
        run.pause()
    return {run: (run.cpu_seconds(), run.report().swaps[-1][0]) for run in runs}


def frame_rates(program, peer, pairs, slice_seconds, settle_seconds):
    """The program's and the peer's frame rates in alternating slices of one run of each.

    Both run side by side on the X server, the peer's window clear of the program's (an obscured
    window would be cheaper to present), but only one at a time: the other is stopped. The load
    of a shared machine changes over seconds, so slices a fraction of a second long, each pair's
    order swapped, see nearly the same machine. Each slice counts from `settle_seconds` after its
    start. Returns the rates, the ratio of each pair, the CPU time per frame over all measured
    slices (read while each program is stopped, so it is exact at the boundaries), the peak
    resident sizes, and the renderer and version strings each program reported."""
    with CountedRun(program, REPORT_PERIOD_MS) as program, CountedRun(peer, REPORT_PERIOD_MS) as peer:
        runs = (program, peer)
        for run in runs:
            run.wait_until(lambda report: report.windows, FIRST_FRAME_TIMEOUT)
        slices = {program: [], peer: []}
        peer.pause()
        # The first pair only warms up: the program ran alone while the peer started.
        for number in range(pairs + 1):
            if number == 1:
                start = cpu_and_swaps(runs)
            order = runs if number % 2 == 0 else runs[::-1]
            for running, stopped in (order, order[::-1]):
                stopped.pause()
                running.resume()
                begin = time.monotonic_ns()
                time.sleep(slice_seconds)
                slices[running].append((begin + int(settle_seconds * 1e9), time.monotonic_ns()))
        end = cpu_and_swaps(runs)
        cpu_per_frame = {run: (end[run][0] - start[run][0]) / (end[run][1] - start[run][1]) for run in runs}
        rates = {run: [slice_rate(run.report(), *interval) for interval in slices[run][1:]] for run in runs}
        peaks = {run: run.status_kib("VmHWM") for run in runs}
        renderers = {(run.report().renderer, run.report().version) for run in runs}
    ratios = [program_rate / peer_rate for program_rate, peer_rate in zip(rates[program], rates[peer])]
    return {
        "program": Sample(rates[program]),
        "peer": Sample(rates[peer]),
        "ratio": Sample(ratios),
        "program_cpu": cpu_per_frame[program],
        "peer_cpu": cpu_per_frame[peer],
        "program_peak": peaks[program],
        "peer_peak": peaks[peer],
        "renderers": renderers,
    }


def startup_time(program):
    """Milliseconds from just before the start to the return of the first buffer swap."""
    with CountedRun(program) as run:
        report = run.wait_until(lambda report: report.windows and report.exec_ns, FIRST_FRAME_TIMEOUT)
        return (report.first_swap_ns() - report.exec_ns) / 1e6


def startup_times(program, peer, runs):
    """Alternating starts of the program and the peer; the ratio is taken of each pair."""
    times = ([], [])
    for number in range(runs):
        for which in (0, 1) if number % 2 == 0 else (1, 0):
            times[which].append(startup_time((program, peer)[which]))
    ratios = [program_time / peer_time for program_time, peer_time in zip(*times)]
    return {"program": Sample(times[0]), "peer": Sample(times[1]), "ratio": Sample(ratios)}


def recreate_window(run, env):
    """Holds F1 down for a moment and waits until a new window has presented its first frame.

    The program reads F1 only in idle passes and handles one message per pass, so a key-up that
    arrives in the same batch as its key-down clears the key before any idle pass sees it; a
    held key gives it many passes. A press that got lost all the same, on a stalled machine, is
    pressed again."""
    windows = len(run.report().windows)
    for _ in range(RECREATION_PRESSES):
        subprocess.run(["xdotool", "keydown", "F1", "sleep", str(KEY_HOLD), "keyup", "F1"], env=env, check=True,
                       timeout=30)
        try:
            run.wait_until(lambda report: len(report.windows) > windows, RECREATION_TIMEOUT)
            time.sleep(RECREATION_SETTLE)
            return
        except TimeoutError:
            continue
    raise RuntimeError(f"{RECREATION_PRESSES} presses of F1 made no new window")


def recreation_growth(program, warmup, count):
    """Resident size at the first window, after `warmup` F1 re-creations and after `count` more, in
    KiB, with the peak and the growth of the heap in use between the same two windows' first
    frames."""
    with CountedRun(program) as run:
        run.wait_until(lambda report: report.windows, FIRST_FRAME_TIMEOUT)
        time.sleep(RECREATION_SETTLE)
        start = run.status_kib("VmRSS")
        for _ in range(warmup):
            recreate_window(run, program.env)
        before = run.status_kib("VmRSS")
        heap_before = run.report().windows[-1][3]
        for _ in range(count):
            recreate_window(run, program.env)
        after = run.status_kib("VmRSS")
        peak = run.status_kib("VmHWM")
        heap_growth = (run.report().windows[-1][3] - heap_before) / 1024
    return {"start": start, "before": before, "after": after, "growth": after - before, "peak": peak,
            "heap_growth": heap_growth}
