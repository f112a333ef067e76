"""A private headless weston for one test, with the project's control module loaded into it: a
keyboard seat whose key presses go through weston's own keyboard path to the focused surface, a list
of the toplevel surfaces, close requests, and screenshots through weston's screenshooter, read as
XRGB by weston_shot."""

import collections
import os
import shutil
import socket
import subprocess
import tempfile
import time

from xsession import WAIT_BOUND, Image, die_with_parent, preload, without_display

MODULE = os.environ.get("VELTA_WESTON_MODULE", "")
KEEP_LIBRARIES = os.environ.get("VELTA_KEEP_LIBRARIES", "")
SHOT = os.environ.get("VELTA_WESTON_SHOT", "")
SOCKET_NAME = "wayland-velta"

# Linux input key codes of the keys the stories press.
KEY_CODES = {"Escape": 1, "Return": 28, "l": 38, "F1": 59, "Up": 103, "Left": 105, "Right": 106,
             "Down": 108}

# The start-up fade would darken the first pictures, and the zoom on mapping would catch a window
# half grown. The fade on closing stays: a window's old surface then outlives it for a moment,
# as on an ordinary desktop. No panel, and no screen lock however long a test takes.
CONFIG = """\
[core]
idle-time=0

[shell]
startup-animation=none
animation=none
close-animation=fade
panel-position=none
locking=false
"""

Toplevel = collections.namedtuple("Toplevel", "serial focused x y width height title")


def wayland_env(runtime_dir):
    """The environment of a client of the compositor in runtime_dir: DISPLAY unset, so SDL must take
    its Wayland driver."""
    return dict(without_display(), XDG_RUNTIME_DIR=runtime_dir, WAYLAND_DISPLAY=SOCKET_NAME)


def check_running(process, awaited):
    if process is not None and process.poll() is not None:
        raise AssertionError(f"the program ended with status {process.returncode} before {awaited}")


def program_env(env):
    """The client environment for the program itself, with its libraries kept loaded to the end
    (keep_libraries.c says why)."""
    return preload(env, KEEP_LIBRARIES) if KEEP_LIBRARIES else dict(env)


class Weston:
    """weston's headless backend drawing with pixman into a 1024x768 output, in a runtime folder of
    its own."""

    def __init__(self, width=1024, height=768, key_repeat=True, timeout=WAIT_BOUND):
        self.runtime_dir = tempfile.mkdtemp(prefix="velta-weston-")
        self.env = wayland_env(self.runtime_dir)
        config = os.path.join(self.runtime_dir, "weston.ini")
        with open(config, "w") as file:
            file.write(CONFIG)
            # A rate of 0 tells the clients not to repeat a key held down.
            if not key_repeat:
                file.write("\n[keyboard]\nrepeat-rate=0\n")
        self.log = os.path.join(self.runtime_dir, "weston.log")
        control = os.path.join(self.runtime_dir, "control")
        server_env = dict(without_display(), XDG_RUNTIME_DIR=self.runtime_dir, VELTA_WESTON_CONTROL=control)
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", f"--width={width}",
             f"--height={height}", f"--socket={SOCKET_NAME}", f"--config={config}", "--debug",
             f"--log={self.log}", f"--modules={MODULE}"],
            env=server_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        self.connection = None
        deadline = time.monotonic() + timeout
        while self.connection is None:
            if self.process.poll() is not None or time.monotonic() > deadline:
                log = self.log_text()
                self.close()
                raise RuntimeError(f"weston did not start its control module:\n{log}")
            try:
                self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.connection.settimeout(timeout)
                self.connection.connect(control)
            except OSError:
                self.connection.close()
                self.connection = None
                time.sleep(0.05)
        self.replies = self.connection.makefile("r")

    def log_text(self):
        try:
            with open(self.log) as file:
                return file.read()[-4000:]
        except OSError:
            return "(no log)"

    def close(self):
        if self.connection:
            self.replies.close()
            self.connection.close()
            self.connection = None
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.runtime_dir, True)

    def command(self, line):
        """Sends one command to the control module; its reply, without the closing "end"."""
        self.connection.sendall(line.encode() + b"\n")
        lines = []
        while True:
            reply = self.replies.readline()
            if not reply:
                raise AssertionError(f"weston closed the control connection on {line!r}:\n{self.log_text()}")
            reply = reply.rstrip("\n")
            if reply == "end":
                break
            lines.append(reply)
        errors = [reply for reply in lines if reply.startswith("error ")]
        if errors:
            raise AssertionError(f"{line!r}: {errors[0]}")
        return lines

    def toplevels(self):
        result = []
        for line in self.command("surfaces"):
            fields = line.split(" ", 6)
            result.append(Toplevel(*map(int, fields[:6]), fields[6] if len(fields) > 6 else ""))
        return result

    def find_windows(self, title):
        return [toplevel for toplevel in self.toplevels() if toplevel.title == title]

    def wait_for_window(self, title, timeout=WAIT_BOUND, other_than=(), process=None):
        """The toplevel of that title, once mapped, that is none of the ones given. Fails at once
        when the client process given has ended."""
        serials = {toplevel.serial for toplevel in other_than}
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for toplevel in self.find_windows(title):
                if toplevel.serial not in serials:
                    return toplevel
            check_running(process, f"a window titled {title!r} appeared")
            time.sleep(0.05)
        raise AssertionError(f"no window titled {title!r} appeared within {timeout} s; "
                             f"toplevels: {self.toplevels()}")

    def wait_for_focus(self, window, timeout=WAIT_BOUND, process=None):
        """Waits until the toplevel has the seat's keyboard focus, so that the next key goes to it."""
        deadline = time.monotonic() + timeout
        while True:
            if any(t.serial == window.serial and t.focused for t in self.toplevels()):
                return
            check_running(process, f"{window} got the keyboard focus")
            if time.monotonic() > deadline:
                raise AssertionError(f"{window} did not get the keyboard focus within {timeout} s")
            time.sleep(0.01)

    def wait_for_focused_window(self, title, other_than=(), process=None):
        """wait_for_window's toplevel, once it has the keyboard focus."""
        window = self.wait_for_window(title, other_than=other_than, process=process)
        self.wait_for_focus(window, process=process)
        return window

    def request_close(self, window):
        self.command(f"close {window.serial}")

    def key_down(self, key):
        self.command(f"key {KEY_CODES[key]} 1")

    def key_up(self, key):
        self.command(f"key {KEY_CODES[key]} 0")

    def screenshot(self, window):
        """The window's part of the output, through weston's screenshooter."""
        ppm = subprocess.run([SHOT], env=self.env, check=True, capture_output=True, timeout=30).stdout
        return Image.from_ppm(ppm).crop(window.x, window.y, window.width, window.height)
