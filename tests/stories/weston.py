"""The Linux program on a real compositor: a private headless weston with the project's control
module loaded into it, giving a keyboard seat whose key presses go through weston's own keyboard path
to the focused surface, a list of the toplevel surfaces, close requests, and screenshots through
weston's screenshooter, read as XRGB by weston_shot."""

import collections
import os
import shutil
import socket
import subprocess
import tempfile
import time

from picture import Image
from process import WAIT_BOUND, die_with_parent, preload, wait_until, without_display
from session import Session, Window

TITLE = "VELTA"
BOX_TITLES = ("ERROR", "SHUTDOWN ERROR")
MODULE = os.environ.get("VELTA_WESTON_MODULE", "")
KEEP_LIBRARIES = os.environ.get("VELTA_KEEP_LIBRARIES", "")
SHOT = os.environ.get("VELTA_WESTON_SHOT", "")
# The name a client takes when WAYLAND_DISPLAY is unset, in the session's own runtime folder: a
# program started "without a display" that kept the runtime folder would find this compositor.
SOCKET_NAME = "wayland-0"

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


def program_env(env):
    """The client environment for the program itself, with its libraries kept loaded to the end
    (keep_libraries.c says why)."""
    return preload(env, KEEP_LIBRARIES) if KEEP_LIBRARIES else dict(env)


class Weston:
    """weston's headless backend drawing with pixman into a 1024x768 output, in a runtime folder of
    its own; with seat=False it offers its clients no seat, so no input of any kind."""

    def __init__(self, width=1024, height=768, key_repeat=True, seat=True, timeout=WAIT_BOUND):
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
        if not seat:
            server_env["VELTA_WESTON_SEAT"] = "none"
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

    def toplevel(self, serial):
        """The toplevel of that serial as it stands now; fails when it is gone."""
        for toplevel in self.toplevels():
            if toplevel.serial == serial:
                return toplevel
        raise AssertionError(f"toplevel {serial} is gone; toplevels: {self.toplevels()}")

    def wait_for_window(self, title, timeout=WAIT_BOUND, other_than=(), while_running=None):
        """The serial of a mapped toplevel of that title that is none of the serials given;
        while_running(what), if given, fails at once when the program has ended."""
        def found():
            if while_running:
                while_running(f"a window titled {title!r} appeared")
            return next((t.serial for t in self.find_windows(title) if t.serial not in other_than), None)
        return wait_until(found, f"a window titled {title!r} (toplevels: {self.toplevels()})", timeout, 0.05)

    def wait_for_focus(self, serial, timeout=WAIT_BOUND, while_running=None):
        """Waits until the toplevel has the seat's keyboard focus, so that the next key goes to it."""
        def focused():
            if while_running:
                while_running(f"toplevel {serial} got the keyboard focus")
            return any(t.serial == serial and t.focused for t in self.toplevels())
        wait_until(focused, f"toplevel {serial} getting the keyboard focus", timeout, 0.01)

    def request_close(self, serial):
        self.command(f"close {serial}")

    def key_down(self, key):
        self.command(f"key {KEY_CODES[key]} 1")

    def key_up(self, key):
        self.command(f"key {KEY_CODES[key]} 0")

    def screenshot(self, serial):
        """The toplevel's part of the output, through weston's screenshooter."""
        window = self.toplevel(serial)
        ppm = subprocess.run([SHOT], env=self.env, check=True, capture_output=True, timeout=30).stdout
        return Image.from_ppm(ppm).crop(window.x, window.y, window.width, window.height)


class WestonSession(Session):
    """The Linux program as a client of a private weston whose keyboard does not repeat (a key held
    until its effect shows is one press). A window counts once it has the keyboard focus, as
    weston gives it on mapping."""

    def __init__(self, name):
        super().__init__(name)
        self.weston = Weston(key_repeat=False)
        self.cleanups.append(self.weston.close)

    def display_without_input(self):
        """A compositor of its own, as this session's is but with no seat."""
        self.weston.close()
        self.weston = Weston(key_repeat=False, seat=False)
        self.cleanups.append(self.weston.close)

    def program_command(self):
        return [os.environ["VELTA_PROGRAM"]]

    def program_environment(self):
        return program_env(self.weston.env)

    def wait_for_window(self, other_than=()):
        serial = self.weston.wait_for_window(TITLE, other_than={w.key for w in other_than},
                                             while_running=self.check_running)
        return Window(serial)

    def windows(self):
        return [Window(t.serial) for t in self.weston.find_windows(TITLE)]

    def client_size(self, window):
        toplevel = self.weston.toplevel(window.key)
        return toplevel.width, toplevel.height

    def title(self, window):
        return self.weston.toplevel(window.key).title

    def focus(self, window):
        self.weston.wait_for_focus(window.key, while_running=self.check_running)

    def key_down(self, key):
        self.weston.key_down(key)

    def key_up(self, key):
        self.weston.key_up(key)

    def screenshot(self, window):
        return self.weston.screenshot(window.key)

    def request_close(self, window):
        """The compositor's close request: xdg_toplevel's close event."""
        self.weston.request_close(window.key)

    def message_box_windows(self):
        return [Window(t.serial) for title in BOX_TITLES for t in self.weston.find_windows(title)]

    def dismiss_message_box(self):
        """Return, held until the box is gone, once the box has the focus."""
        box = self.wait_for_message_box()
        self.weston.wait_for_focus(box.key, while_running=self.check_running)
        self.key_down("Return")
        try:
            wait_until(lambda: box not in self.message_box_windows(), "the box dismissed")
        finally:
            self.key_up("Return")
