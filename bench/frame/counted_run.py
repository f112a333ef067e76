"""Runs a program with the swap counter preloaded, and reads what it reports."""

import collections
import os
import shutil
import signal
import subprocess
import tempfile
import time

import wineprefix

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


class Report:
    """The lines the swap counter wrote, parsed."""

    def __init__(self, text):
        self.exec_ns = None
        self.renderer = ""
        self.version = ""
        self.windows = []  # (drawable, swaps, ns, heap bytes) at the first swap into each window
        self.swaps = []    # (swaps, ns) every period
        for line in text.splitlines():
            word, _, rest = line.partition(" ")
            fields = rest.split()
            if word == "exec" and fields:
                self.exec_ns = int(fields[0])
            elif word == "renderer":
                self.renderer = rest
            elif word == "version":
                self.version = rest
            elif word == "window" and len(fields) == 4:
                self.windows.append(tuple(int(field) for field in fields))
            elif word == "swaps" and len(fields) == 2:
                self.swaps.append((int(fields[0]), int(fields[1])))

    def first_swap_ns(self):
        return self.windows[0][2] if self.windows else None


class CountedRun:
    """One run of a program, its swaps counted, ended by stop()."""

    def __init__(self, program, period_ms=0):
        self.folder = tempfile.mkdtemp(prefix="velta-bench-")
        self.report_path = os.path.join(self.folder, "swaps.txt")
        self.log_path = os.path.join(self.folder, "stderr.txt")
        self.name = program.name
        run_env = dict(program.env, LD_PRELOAD=program.counter, SWAP_COUNTER_FILE=self.report_path,
                       SWAP_COUNTER_PERIOD_MS=str(period_ms))
        with open(self.log_path, "wb") as log:
            # CLOCK_MONOTONIC, as the counter reads it: start-up counts from here.
            run_env["SWAP_COUNTER_EXEC_NS"] = str(time.monotonic_ns())
            self.process = subprocess.Popen(program.command, cwd=program.folder, env=run_env,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()

    def report(self):
        try:
            with open(self.report_path) as file:
                text = file.read()
        except FileNotFoundError:
            text = ""
        # Drop a line still being written.
        if text and not text.endswith("\n"):
            text = text[:text.rfind("\n") + 1]
        return Report(text)

    def wait_until(self, ready, timeout):
        """The first report that `ready` accepts; fails when the run ends or time runs out."""
        deadline = time.monotonic() + timeout
        while True:
            report = self.report()
            if ready(report):
                return report
            if self.process.poll() is not None:
                raise RuntimeError(f"{self.name} ended with status {self.process.returncode}: {self.stderr()}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"{self.name} did not get there within {timeout} s: {self.stderr()}")
            time.sleep(0.005)

    def status_kib(self, field):
        """A size field of /proc/PID/status (VmRSS, VmHWM), in KiB."""
        with open(f"/proc/{self.process.pid}/status") as file:
            for line in file:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise RuntimeError(f"no {field} in the status of {self.name}")

    def cpu_seconds(self):
        """User and system time of all the process's threads so far."""
        with open(f"/proc/{self.process.pid}/stat") as file:
            # Fields after the command name, which may hold spaces: utime and stime are 12 and 13.
            fields = file.read().rpartition(")")[2].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def pause(self):
        """Stops the process and returns once it is stopped."""
        self.process.send_signal(signal.SIGSTOP)
        deadline = time.monotonic() + 5
        while self.state() != "T":
            if time.monotonic() > deadline:
                raise RuntimeError(f"{self.name} did not stop")
            time.sleep(0.001)

    def state(self):
        with open(f"/proc/{self.process.pid}/stat") as file:
            return file.read().rpartition(")")[2].split()[0]

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def stderr(self):
        with open(self.log_path, errors="replace") as file:
            # The 64-bit helpers Wine starts refuse the 32-bit counter, and say so: not news.
            lines = [line for line in file if "wrong ELF class" not in line]
        return "".join(lines).strip()[-500:]

    def stop(self):
        if self.process.poll() is None:
            self.resume()
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
