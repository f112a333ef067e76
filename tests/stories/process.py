"""Programs started for the stories and the benchmarks: a working folder of their own, standard
error kept in a file, killed with the process that started them, and bounded waits."""

import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time

PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)

# Bound for anything a story waits for: only a hang or a fault takes this long, whatever the load.
WAIT_BOUND = 60


def die_with_parent():
    """For Popen's preexec_fn: the child is killed when the test process goes, even by SIGKILL
    from a test runner's time-out, so no server or program outlives its test."""
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_until(check, what, timeout=WAIT_BOUND, step=0.02):
    """Calls check until it returns something true, and returns that; fails naming what it waited
    for once the bound has passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what}: not within {timeout} s")
        time.sleep(step)


def without_display(env=None):
    """The environment with neither an X nor a Wayland display."""
    env = os.environ if env is None else env
    return {name: value for name, value in env.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}


def preload(env, library):
    """The environment with the library preloaded after any preloaded already; ahead of the
    sanitizer's runtime, which must be told."""
    env = dict(env, LD_PRELOAD=" ".join(filter(None, (env.get("LD_PRELOAD"), library))))
    options = env.get("ASAN_OPTIONS", "")
    if "verify_asan_link_order=0" not in options.split(":"):
        env["ASAN_OPTIONS"] = ":".join(filter(None, (options, "verify_asan_link_order=0")))
    return env


class Run:
    """One run of a command in a folder, its standard error kept in a file there or in log_folder
    (a pipe left unread could stall a program that says much)."""

    def __init__(self, command, folder, env, name=None, log_folder=None):
        self.name = name or os.path.basename(command[0])
        self.folder = folder
        self.stderr_path = os.path.join(log_folder or folder, "stderr.txt")
        with open(self.stderr_path, "wb") as log:
            self.process = subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=log,
                                            preexec_fn=die_with_parent)
        self.pid = self.process.pid

    def running(self):
        return self.process.poll() is None

    def status(self):
        return self.process.poll()

    def stderr(self):
        with open(self.stderr_path, errors="replace") as file:
            return file.read()

    def wait(self, timeout):
        """The exit status, or None when the program has not ended within the timeout."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stat_fields(self):
        with open(f"/proc/{self.pid}/stat") as file:
            # Fields after the command name, which may hold spaces.
            return file.read().rpartition(")")[2].split()

    def state(self):
        return self.stat_fields()[0]

    def cpu_seconds(self):
        """User and system time of all the process's threads so far."""
        fields = self.stat_fields()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def status_kib(self, field):
        """A size field of /proc/PID/status (VmRSS, VmHWM), in KiB."""
        with open(f"/proc/{self.pid}/status") as file:
            for line in file:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise AssertionError(f"no {field} in the status of {self.name}")

    def pause(self):
        """Stops the process and returns once it is stopped."""
        self.process.send_signal(signal.SIGSTOP)
        wait_until(lambda: self.state() == "T", f"{self.name} stopped", timeout=10, step=0.001)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def stop(self):
        """Ends the process if it still runs."""
        if self.process.poll() is None:
            self.resume()
            self.process.terminate()
            if self.wait(5) is None:
                self.process.kill()
                self.process.wait()


def tree_cpu_seconds(pid):
    """User and system time so far of the process and all its descendants."""
    children, times = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as file:
                fields = file.read().rpartition(")")[2].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
        times[int(entry)] = int(fields[11]) + int(fields[12])
    total, waiting = 0, [pid]
    while waiting:
        pid = waiting.pop()
        total += times.get(pid, 0)
        waiting.extend(children.get(pid, []))
    return total / os.sysconf("SC_CLK_TCK")


def scratch_folder(prefix):
    """A fresh folder, and the function that removes it."""
    folder = tempfile.mkdtemp(prefix=prefix)
    return folder, lambda: shutil.rmtree(folder, ignore_errors=True)
