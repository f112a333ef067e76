"""A private X server for one story (Xvfb), bare or under icewm, and the session of the Linux
program on it: windows found by name, real key events through XTEST (xdotool), screenshots of a
window's client area, close requests as a window manager sends them."""

import os
import shutil
import subprocess
import tempfile

from picture import Image
from process import WAIT_BOUND, die_with_parent, wait_until, without_display
from session import Session, Window

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
PRIVATE_XSERVER = os.path.join(SCRIPTS, "private-xserver.sh")
FIND_WINDOW = os.path.join(SCRIPTS, "find-window.sh")
TITLE = "VELTA"
BOX_TITLES = ("ERROR", "SHUTDOWN ERROR")


class XServer:
    """Xvfb on a display number it picks itself, so tests can run side by side."""

    def __init__(self, width=1024, height=768, key_repeat=True, repeat=None):
        """repeat, if given, sets the auto-repeat's delay and interval in milliseconds."""
        # Without auto-repeat a key held down stays one key press, however long it is held.
        repeat = ([] if key_repeat else ["-r"]) + (
            ["-ardelay", str(repeat[0]), "-arinterval", str(repeat[1])] if repeat else [])
        self.process = subprocess.Popen(
            [PRIVATE_XSERVER, f"{width}x{height}"] + repeat, stdout=subprocess.PIPE, text=True,
            preexec_fn=die_with_parent)
        with self.process.stdout as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not report a display number")
        self.display = ":" + number
        self.env = dict(without_display(), DISPLAY=self.display)
        self.clients = []
        self.folders = []
        self.manager = None

    def close(self):
        for client in self.clients:
            client.kill()
            client.wait()
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for folder in self.folders:
            shutil.rmtree(folder, ignore_errors=True)

    def run(self, *args, check=True):
        return subprocess.run(args, env=self.env, check=check, capture_output=True, text=True, timeout=30)

    def find_windows(self, name):
        return [int(window, 16) for window in self.run(FIND_WINDOW, name, check=False).stdout.split()]

    def wait_for_window(self, name, timeout=WAIT_BOUND, other_than=(), while_running=None):
        """The first viewable window of that name that is none of the ones given; while_running(what),
        if given, fails at once when the program has ended."""
        def found():
            if while_running:
                while_running(f"a window named {name!r} appeared")
            return next((window for window in self.find_windows(name)
                         if window not in other_than and self.is_viewable(window)), None)
        return wait_until(found, f"a window named {name!r}", timeout, step=0.01,
                          seen=lambda: f"windows of that name, viewable or not: {self.viewable(name)}")

    def focused_window(self):
        """The window with the keyboard focus, or None."""
        focus = self.run("xdotool", "getwindowfocus", check=False).stdout.strip()
        return int(focus) if focus.isdigit() else None

    def wait_for_focus(self, window, timeout=WAIT_BOUND):
        """Waits until the window has the keyboard focus, so that the next key goes to it."""
        wait_until(lambda: self.focused_window() == window, f"window {window} getting the focus", timeout, 0.01,
                   seen=lambda: self.focus_seen(window))

    def viewable(self, name):
        """Each window of that name, and whether it is viewable."""
        return {window: self.is_viewable(window) for window in self.find_windows(name)}

    def focus_seen(self, window):
        """Where the keyboard focus is, and how the window and its manager stand, for a failure."""
        focus = self.run("xdotool", "getwindowfocus", "-f", check=False).stdout.strip()
        holder = {"0": "no window", "1": "PointerRoot"}.get(focus) or self.window_info(focus, "Window id: ")
        seen = f"the focus on {holder}; window {window} ({window:#x}) {self.map_state(window)}"
        if seen.endswith("gone"):
            return seen
        states = self.run("xprop", "-id", str(window), "_NET_WM_STATE", check=False).stdout.strip()
        seen += (f" in {self.window_info(window, 'Parent window id: ', '-tree')}, "
                 f"WM_STATE {self.window_state(window)}, {states}")
        if self.manager is None:
            return seen + "; no window manager"
        if self.manager.poll() is not None:
            return seen + f"; icewm ended with status {self.manager.returncode}"
        active = self.run("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False).stdout.strip()
        return seen + f"; icewm running, {active}"

    def window_info(self, window, label, *options):
        """What follows label in xwininfo's report on the window, or None once the window has gone."""
        lines = self.run("xwininfo", *options, "-id", str(window), check=False).stdout.split("\n")
        return next((line.split(label, 1)[1] for line in lines if label in line), None)

    def map_state(self, window):
        """IsViewable, IsUnviewable, IsUnMapped, or "gone"."""
        return self.window_info(window, "Map State: ") or "gone"

    def is_viewable(self, window):
        return self.map_state(window) == "IsViewable"

    def geometry(self, window):
        info = self.run("xwininfo", "-id", str(window)).stdout
        fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
        return int(fields["Width"]), int(fields["Height"])

    def window_name(self, window):
        return self.run("xdotool", "getwindowname", str(window)).stdout.rstrip("\n")

    # xdotool sleeps 12 ms after each key unless told otherwise; every wait for a key's effect
    # is the caller's.
    def key_down(self, key):
        self.run("xdotool", "keydown", "--delay", "0", key)

    def key_up(self, key):
        self.run("xdotool", "keyup", "--delay", "0", key)

    def window_state(self, window):
        """The window's ICCCM state as its manager set it: "Normal", "Iconic", or None."""
        info = self.run("xprop", "-id", str(window), "WM_STATE", check=False).stdout
        for line in info.splitlines():
            if "window state:" in line:
                return line.split(":", 1)[1].strip()
        return None

    def start_window_manager(self, home=None):
        """icewm on this server, with a home folder of its own (made and removed here unless given),
        once it manages windows; close() ends it."""
        if home is None:
            home = tempfile.mkdtemp(prefix="velta-icewm-")
            self.folders.append(home)
        manager = subprocess.Popen(["icewm"], env=dict(self.env, HOME=home), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        self.clients.append(manager)
        self.manager = manager

        def managing():
            if manager.poll() is not None:
                raise RuntimeError(f"icewm ended with status {manager.returncode}")
            return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).stdout
        wait_until(managing, "icewm managing windows", 30, 0.05,
                   seen=lambda: self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).stdout.strip())
        return manager

    def start_other_client(self):
        """Another program's window, xmessage's, once it has the keyboard focus."""
        client = subprocess.Popen(["xmessage", "-name", "other", "another program"], env=self.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        self.clients.append(client)
        self.activate(self.wait_for_window("other"))
        return client

    def minimise(self, window, holding=None):
        """Has the window manager minimise the window, and waits until it marks it iconic; the key
        holding, if given, goes down in the same go."""
        self.run("xdotool", *(("keydown", holding) if holding else ()), "windowminimize", str(window))
        wait_until(lambda: self.window_state(window) == "Iconic", "the manager marking the window iconic",
                   seen=lambda: f"the state {self.window_state(window)}")

    def activate(self, window):
        """Has the window manager activate the window, restoring it if minimised, and waits for its focus."""
        self.run("xdotool", "windowactivate", "--sync", str(window))
        self.wait_for_focus(window)

    def screenshot(self, window):
        ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=self.env,
                             check=True, capture_output=True, timeout=30).stdout
        return Image.from_ppm(ppm)


class XSession(Session):
    """The Linux program on a private Xvfb without auto-repeat (a key held until its effect shows
    is one press), bare or under icewm (manager=True)."""

    def __init__(self, name, manager=False):
        super().__init__(name)
        self.x = XServer(key_repeat=False)
        self.cleanups.append(self.x.close)
        self.manager = manager
        if manager:
            self.x.start_window_manager()

    def program_command(self):
        return [os.environ["VELTA_PROGRAM"]]

    def program_environment(self):
        return self.x.env

    def wait_for_window(self, other_than=()):
        keys = tuple(window.key for window in other_than)
        return Window(self.x.wait_for_window(TITLE, WAIT_BOUND, keys, self.check_running))

    def windows(self):
        return [Window(key) for key in self.x.find_windows(TITLE) if self.x.is_viewable(key)]

    def client_size(self, window):
        return self.x.geometry(window.key)

    def title(self, window):
        return self.x.window_name(window.key)

    def focus(self, window):
        self.x.wait_for_focus(window.key)

    def key_down(self, key):
        self.x.key_down(key)

    def key_up(self, key):
        self.x.key_up(key)

    def screenshot(self, window):
        return self.x.screenshot(window.key)

    def key_burst(self, taps, per_call=500):
        """Taps keys (xdotool's names, "alt+b" for combinations) as fast as the server takes them."""
        for start in range(0, len(taps), per_call):
            self.x.run("xdotool", "key", "--delay", "0", *taps[start:start + per_call])

    def request_close(self, window):
        """WM_DELETE_WINDOW, as a window manager sends it when the user clicks the close button."""
        self.send_close(window)

    def manager_close(self, window):
        """The manager's close: _NET_CLOSE_WINDOW, as a taskbar or pager sends it, upon which the
        manager sends the window WM_DELETE_WINDOW itself."""
        self.send_close(window, "--manager")

    def send_close(self, window, *options):
        subprocess.run([os.environ["VELTA_SEND_CLOSE"], *options, str(window.key)], env=self.x.env,
                       check=True, timeout=30)

    def minimise(self, window, holding=None):
        self.x.minimise(window.key, holding)

    def restore(self, window, tap=None):
        """Has the manager activate the window again; the key tap, if given, pressed and let go in the
        same go. Returns once the window is normal and has the focus."""
        self.x.run("xdotool", "windowactivate", "--sync", str(window.key), *(("key", tap) if tap else ()))
        wait_until(lambda: self.x.window_state(window.key) == "Normal", "the window restored",
                   seen=lambda: f"the state {self.x.window_state(window.key)}")
        self.x.wait_for_focus(window.key)

    def minimised(self, window):
        """True unless the manager has the window in the normal state."""
        return self.x.window_state(window.key) != "Normal"

    def message_box_windows(self):
        return [Window(key) for title in BOX_TITLES for key in self.x.find_windows(title)
                if self.x.is_viewable(key)]

    def dismiss_message_box(self):
        box = self.wait_for_message_box()
        self.x.run("xdotool", "windowfocus", "--sync", str(box.key))
        self.x.run("xdotool", "key", "Return")

    def start_other_client(self):
        return self.x.start_other_client()

    def activate(self, window):
        self.x.activate(window.key)

    def resize(self, window, size):
        self.x.run("xdotool", "windowsize", str(window.key), str(size[0]), str(size[1]))
        wait_until(lambda: self.x.geometry(window.key) == tuple(size), f"the window at {size[0]}x{size[1]}",
                   seen=lambda: "the window at {}x{}".format(*self.x.geometry(window.key)))
