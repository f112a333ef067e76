"""Runs a program with the swap counter preloaded, and reads what it reports."""

import collections
import os
import time

import swaps
import wineprefix
from process import Run, scratch_folder
from session import is_noise
from wine import WineSession

# What a benchmark starts: its command, the folder it runs in (holding qor.tga), the swap counter
# that fits it and its environment.
Program = collections.namedtuple("Program", "name command folder counter env")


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
        self.program = Program("program", [os.path.join(self.build, "velta")], self.build, counter, env)
        self.peer = Program("peer", [os.path.join(frame, "peer_cube")], self.build, counter, env)
        wine_env = wineprefix.environment(self.prefix, env)
        wine_counter = os.path.join(frame, "libswap_counter_i386.so")
        self.wine_program = Program("velta.exe", ["wine", os.path.join(self.windows, "velta.exe")], self.windows,
                                    wine_counter, wine_env)
        self.wine_peer = Program("peer", ["wine", os.path.join(self.windows, "peer_cube_win32.exe")], self.windows,
                                 wine_counter, wine_env)


class CountedRun:
    """One run of a program, its swaps counted, ended by stop(): the stories' process handling and
    report reader, with the start-up time stamped."""

    def __init__(self, program, period_ms=0):
        self.folder, self.remove_folder = scratch_folder("velta-bench-")
        self.report_path = os.path.join(self.folder, "swaps.txt")
        self.name = program.name
        run_env = swaps.environment(program.env, program.counter, self.report_path, period_ms)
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
