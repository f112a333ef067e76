"""Runs a program with the swap counter preloaded, and reads what it reports."""

import collections
import os
import re
import struct
import subprocess
import time

import swaps
import wineprefix
from process import Run, scratch_folder
from session import is_noise
from wine import WineSession

# What a benchmark starts: its command, the folder it runs in (holding qor.tga), the swap counter
# that fits it, its environment and the title of its window.
Program = collections.namedtuple("Program", "name command folder counter env title")

# The program's window stands at the screen's top-left corner; the peer's right of it, clear of
# it; the peer's copy where the program's stands.
PROGRAM_TITLE = "VELTA"
PEER_X = 700
COPY_X = 0


def peer_title(x):
    return f"VELTA peer at {x}"


class Tools:
    """Where the bench build put the programs, the peers and the benchmark helpers; the Windows
    build is in its `windows` folder, the Wine prefix its programs run in in `wine`."""

    def __init__(self, build, env):
        self.build = os.path.abspath(build)
        frame = os.path.join(self.build, "bench", "frame")
        self.idle_pass_bench = os.path.join(frame, "idle_pass_bench")
        self.texture_bench = os.path.join(self.build, "bench", "texture_loading_bench")
        self.windows = os.path.join(self.build, "windows")
        self.texture_bench_win32 = os.path.join(self.windows, "texture_loading_bench.exe")
        self.prefix = os.path.join(self.build, "wine")
        counter = os.path.join(frame, "libswap_counter.so")
        self.program = Program("program", [os.path.join(self.build, "velta")], self.build, counter, env,
                               PROGRAM_TITLE)
        peer = os.path.join(frame, "peer_cube")
        self.peer = Program("peer", [peer, str(PEER_X)], self.build, counter, env, peer_title(PEER_X))
        self.peer_copy = Program("peer copy", [peer, str(COPY_X)], self.build, counter, env, peer_title(COPY_X))
        wine_env = wineprefix.environment(self.prefix, env)
        wine_counter = os.path.join(frame, "libswap_counter_i386.so")
        self.wine_program = Program("velta.exe", ["wine", os.path.join(self.windows, "velta.exe")], self.windows,
                                    wine_counter, wine_env, PROGRAM_TITLE)
        wine_peer = ["wine", os.path.join(self.windows, "peer_cube_win32.exe")]
        self.wine_peer = Program("peer", wine_peer + [str(PEER_X)], self.windows, wine_counter, wine_env,
                                 peer_title(PEER_X))
        self.wine_peer_copy = Program("peer copy", wine_peer + [str(COPY_X)], self.windows, wine_counter, wine_env,
                                      peer_title(COPY_X))


# A line of `xwininfo -root -children`: id, "name", the class hint, then WIDTHxHEIGHT+X+Y twice,
# relative and absolute.
WINDOW_LINE = re.compile(r'^\s*(0x[0-9a-f]+) "(.*)": .* (\d+)x(\d+)[+-]\d+[+-]\d+\s+([+-]\d+)([+-]\d+)\s*$')


def top_level_windows(env):
    """{title: (X window id, (x, y, width, height))} of the screen's named top-level windows."""
    listing = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True,
                             check=True, timeout=30).stdout
    windows = {}
    for line in listing.splitlines():
        match = WINDOW_LINE.match(line)
        if match:
            window, title, width, height, x, y = match.groups()
            windows[title] = (window, (int(x), int(y), int(width), int(height)))
    return windows


def cpu_nanoseconds(pid):
    """{thread id: nanoseconds on a processor} of the process's live threads, exact where the
    clock ticks of /proc/PID/stat would round every reading to 10 ms."""
    times = {}
    for thread in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{thread}/schedstat") as file:
                times[thread] = int(file.read().split()[0])
        except FileNotFoundError:
            continue
    return times


def cpu_seconds_between(before, after):
    """Processor seconds between two readings of cpu_nanoseconds; a thread that ended in between
    takes its last part with it."""
    return sum(nanoseconds - before.get(thread, 0) for thread, nanoseconds in after.items()) / 1e9


class CountedRun:
    """One run of a program, its swaps counted, ended by stop(): the stories' process handling and
    report reader, with the start-up time stamped."""

    def __init__(self, program, period_ms=0):
        self.folder, self.remove_folder = scratch_folder("velta-bench-")
        self.report_path = os.path.join(self.folder, "swaps.txt")
        self.tally_path = os.path.join(self.folder, "tally")
        self.name = program.name
        self.title = program.title
        self.env = program.env
        self.window = None
        run_env = swaps.environment(program.env, program.counter, self.report_path, period_ms)
        run_env["SWAP_COUNTER_TALLY"] = self.tally_path
        # CLOCK_MONOTONIC, as the counter reads it: start-up counts from here.
        run_env["SWAP_COUNTER_EXEC_NS"] = str(time.monotonic_ns())
        self.run = Run(program.command, program.folder, run_env, program.name, self.folder)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()

    def report(self):
        return swaps.read(self.report_path)

    def wait_until(self, ready, timeout):
        """The first report that `ready` accepts; fails when the run ends or time runs out."""
        deadline = time.monotonic() + timeout
        while True:
            report = self.report()
            if ready(report):
                return report
            if not self.run.running():
                raise RuntimeError(f"{self.name} ended with status {self.run.status()}: {self.stderr()}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"{self.name} did not get there within {timeout} s: {self.stderr()}")
            time.sleep(0.005)

    def frames(self):
        """Swaps so far, exact while the program is stopped."""
        try:
            with open(self.tally_path, "rb") as file:
                return struct.unpack("=Q", file.read(8))[0]
        except (FileNotFoundError, struct.error):
            return 0

    def cpu_nanoseconds(self):
        return cpu_nanoseconds(self.run.pid)

    def find_window(self):
        """The X window and geometry (x, y, width, height) of the run's window, by its title."""
        found = top_level_windows(self.env).get(self.title)
        if not found:
            raise RuntimeError(f"no window titled {self.title!r} on the screen")
        self.window = found[0]
        return found[1]

    def raise_window(self):
        """Puts the run's window on top of the others (with no window manager, at once)."""
        subprocess.run(["xdotool", "windowraise", self.window], env=self.env, check=True, timeout=30)

    def status_kib(self, field):
        return self.run.status_kib(field)

    def cpu_seconds(self):
        return self.run.cpu_seconds()

    def pause(self):
        self.run.pause()

    def resume(self):
        self.run.resume()

    def stderr(self):
        # The 64-bit helpers Wine starts refuse the 32-bit counter, and say so: not news.
        lines = [line for line in self.run.stderr().splitlines(keepends=True)
                 if not is_noise(line, WineSession.NOISE)]
        return "".join(lines).strip()[-500:]

    def stop(self):
        self.run.stop()
        self.remove_folder()
