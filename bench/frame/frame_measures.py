"""The measurements of the program against the peer: frame rate, start-up and memory."""

import os
import subprocess
import time

from comparison import interleaved_pairs
from counted_run import CountedRun, cpu_nanoseconds, cpu_seconds_between

FIRST_FRAME_TIMEOUT = 30.0
RECREATION_TIMEOUT = 5.0
RECREATION_PRESSES = 3
# Seconds F1 is held: hundreds of passes of the program's loop, well short of auto-repeat.
KEY_HOLD = 0.05
# Time for a new window's first frames before its memory is read.
RECREATION_SETTLE = 0.1


def overlaps(first, second):
    (x1, y1, w1, h1), (x2, y2, w2, h2) = first, second
    return x1 < x2 + w2 and x2 < x1 + w1 and y1 < y2 + h2 and y2 < y1 + h1


def check_places(program, peer, copy):
    """The windows' geometries, checked: the copy's where the program's is, the peer's clear of
    both (an obscured window would be cheaper to present)."""
    places = {run: run.find_window() for run in (program, peer, copy)}
    if places[copy] != places[program]:
        raise RuntimeError(f"the peer's copy stands at {places[copy]}, the program at {places[program]}")
    if overlaps(places[peer], places[program]):
        raise RuntimeError(f"the peer at {places[peer]} overlaps the program at {places[program]}")
    return {run.name: places[run] for run in places}


def busy_jiffies():
    """Clock ticks the machine's processors have spent busy so far, and the ticks so far."""
    with open("/proc/stat") as file:
        fields = [int(field) for field in file.readline().split()[1:]]
    # user, nice, system, idle, iowait, irq, softirq, steal; guest time is inside user already.
    busy = sum(fields[0:3]) + sum(fields[5:8])
    return busy, busy + fields[3] + fields[4]


def frame_slices(program, peer, copy, rounds, turns, turn_seconds, shared_pids=()):
    """The program against the peer, and the peer's copy against the peer as the control, in
    interleaved turns of one run of each (see comparison.interleaved_pairs).

    All three run side by side on the X server, but only one at a time: the others are stopped,
    and the one whose turn it is is raised above the copy or the program that shares its place.
    A turn counts its frames from the swap counter's tally and its processor time from every
    thread's run time, both read while the program is stopped, so that nothing is lost or counted
    twice at the boundaries; the processor time of `shared_pids` (Wine's server, which every
    program of the prefix uses) during a turn goes to the program whose turn it is. Returns
    {"measured": pairs, "control": pairs} of slices, the windows' places, the renderer and
    version strings the programs reported, their peak resident sizes, and how many of the
    machine's processors were busy on average meanwhile, with the bench's own programs."""
    # No periodic report lines: the tally counts the frames without a system call.
    with CountedRun(program) as program, CountedRun(peer) as peer, CountedRun(copy) as copy:
        runs = (program, peer, copy)
        for run in runs:
            run.wait_until(lambda report: report.windows, FIRST_FRAME_TIMEOUT)
            run.pause()
        places = check_places(program, peer, copy)

        def take(run):
            frames, own, shared = run.frames(), run.cpu_nanoseconds(), [cpu_nanoseconds(pid) for pid in shared_pids]
            run.raise_window()
            begin = time.monotonic()
            run.resume()
            time.sleep(turn_seconds)
            end = time.monotonic()
            run.pause()
            cpu = cpu_seconds_between(own, run.cpu_nanoseconds()) + sum(
                cpu_seconds_between(before, cpu_nanoseconds(pid)) for before, pid in zip(shared, shared_pids))
            return {"frames": run.frames() - frames, "seconds": end - begin, "cpu_seconds": cpu}

        # A turn of each first, not counted, to bring each program's working set back in.
        for run in runs:
            take(run)
        busy_before, ticks_before = busy_jiffies()
        contestants = {"measured": (program, peer), "control": (copy, peer)}
        taken = interleaved_pairs(contestants, rounds, take, turns)
        busy_after, ticks_after = busy_jiffies()
        # A program that drew nothing, or a counter that counted nothing, leaves no figure to take.
        for name, pairs in taken.items():
            for number, pair in enumerate(pairs, 1):
                for run, piece in zip(contestants[name], pair):
                    if piece["frames"] == 0:
                        raise RuntimeError(f"{run.name} counted no frame in round {number}: {run.stderr()}")
        renderers = {(run.report().renderer, run.report().version) for run in runs}
        peaks = {run.name: run.status_kib("VmHWM") for run in runs}
    busy_cores = os.cpu_count() * (busy_after - busy_before) / (ticks_after - ticks_before)
    return taken, places, renderers, peaks, busy_cores


def startup_time(program):
    """Milliseconds from just before the start to the return of the first buffer swap."""
    with CountedRun(program) as run:
        report = run.wait_until(lambda report: report.windows and report.exec_ns, FIRST_FRAME_TIMEOUT)
        return {"milliseconds": (report.first_swap_ns() - report.exec_ns) / 1e6, "starts": 1}


def startup_pairs(program, peer, copy, rounds):
    """Starts of the program against the peer's, and of the peer's copy against the peer's as the
    control, interleaved as the frame slices are."""
    return interleaved_pairs({"measured": (program, peer), "control": (copy, peer)}, rounds, startup_time)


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
