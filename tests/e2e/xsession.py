"""A private X server for one test, and the few things the tests do in it: find windows, send real
key events through XTEST (xdotool), take screenshots and read their pixels. Also the base of every
end-to-end story, on X or on Wayland: the program run in a working folder of its own."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest


PR_SET_PDEATHSIG = 1
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
PRIVATE_XSERVER = os.path.join(SCRIPTS, "private-xserver.sh")
FIND_WINDOW = os.path.join(SCRIPTS, "find-window.sh")
_libc = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    """For Popen's preexec_fn: the child is killed when the test process goes, even by SIGKILL
    from a test runner's time-out, so no X server or program outlives its test."""
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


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
        self.env = dict(os.environ, DISPLAY=self.display)
        self.clients = []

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

    def run(self, *args, check=True):
        return subprocess.run(args, env=self.env, check=check, capture_output=True, text=True,
                              timeout=30)

    def find_windows(self, name):
        return [int(window, 16) for window in self.run(FIND_WINDOW, name, check=False).stdout.split()]

    def wait_for_window(self, name, timeout=15.0, other_than=()):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for window in self.find_windows(name):
                if window not in other_than and self.is_viewable(window):
                    return window
            time.sleep(0.05)
        raise AssertionError(f"no window named {name!r} appeared within {timeout} s")

    def focused_window(self):
        """The window with the keyboard focus, or None."""
        focus = self.run("xdotool", "getwindowfocus", check=False).stdout.strip()
        return int(focus) if focus.isdigit() else None

    def wait_for_focus(self, window, timeout=15.0):
        """Waits until the window has the keyboard focus, so that the next key goes to it: a
        window is mapped before the program gives it the focus."""
        deadline = time.monotonic() + timeout
        while self.focused_window() != window:
            if time.monotonic() > deadline:
                raise AssertionError(f"window {window} did not get the focus within {timeout} s")
            time.sleep(0.01)

    def is_viewable(self, window):
        result = self.run("xwininfo", "-id", str(window), check=False)
        return result.returncode == 0 and "Map State: IsViewable" in result.stdout

    def geometry(self, window):
        info = self.run("xwininfo", "-id", str(window)).stdout
        fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
        return int(fields["Width"]), int(fields["Height"])

    def window_name(self, window):
        return self.run("xdotool", "getwindowname", str(window)).stdout.rstrip("\n")

    def key_down(self, key):
        self.run("xdotool", "keydown", key)

    def key_up(self, key):
        self.run("xdotool", "keyup", key)

    def window_state(self, window):
        """The window's ICCCM state as its manager set it: "Normal", "Iconic", or None."""
        info = self.run("xprop", "-id", str(window), "WM_STATE", check=False).stdout
        for line in info.splitlines():
            if "window state:" in line:
                return line.split(":", 1)[1].strip()
        return None

    def start_window_manager(self, folder):
        """icewm on this server, with a home folder of its own, once it manages windows."""
        manager = subprocess.Popen(["icewm"], env=dict(self.env, HOME=folder), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        deadline = time.monotonic() + 30
        while "window id" not in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).stdout:
            if manager.poll() is not None or time.monotonic() > deadline:
                manager.kill()
                raise RuntimeError("icewm did not start managing windows")
            time.sleep(0.05)
        return manager

    def start_other_client(self):
        """Another program's window, xmessage's, once it has the keyboard focus; close() ends it
        if nothing did before."""
        client = subprocess.Popen(["xmessage", "-name", "other", "another program"], env=self.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        self.clients.append(client)
        self.activate(self.wait_for_window("other"))
        return client

    def minimise(self, window, holding=None):
        """Has the window manager minimise the window, and waits until it marks it iconic; the key
        holding, if given, goes down in the same go."""
        self.run("xdotool", *(("keydown", holding) if holding else ()), "windowminimize", str(window))
        wait_until(lambda: self.window_state(window) == "Iconic", "icewm marking the window iconic")

    def activate(self, window):
        """Has the window manager activate the window, restoring it if minimised, and waits for its focus."""
        self.run("xdotool", "windowactivate", "--sync", str(window))
        self.wait_for_focus(window)

    def screenshot(self, window):
        ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=self.env,
                             check=True, capture_output=True, timeout=30).stdout
        return Image.from_ppm(ppm)


class Image:
    """An RGB picture, top row first."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data):
        fields, position = [], 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position)
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        return Image(width, height, data[position + 1:position + 1 + width * height * 3])

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.rgb[offset:offset + 3])

    def crop(self, left, top, width, height):
        """The part of the picture in that rectangle, which must lie inside it."""
        if left < 0 or top < 0 or left + width > self.width or top + height > self.height:
            raise ValueError(f"{width}x{height}+{left}+{top} does not lie in the {self.width}x{self.height} picture")
        rows = [self.rgb[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height)]
        return Image(width, height, b"".join(rows))

    def mean(self, left, top, right, bottom):
        total, count = [0, 0, 0], 0
        for y in range(top, bottom):
            for x in range(left, right):
                for channel, value in enumerate(self.pixel(x, y)):
                    total[channel] += value
                count += 1
        return tuple(value / count for value in total)

    def difference(self, other):
        """Mean absolute difference of the channels, 0 to 255."""
        return sum(abs(a - b) for a, b in zip(self.rgb, other.rgb)) / len(self.rgb)

    def save_png(self, path):
        header = f"P6 {self.width} {self.height} 255\n".encode()
        subprocess.run(["convert", "ppm:-", path], input=header + self.rgb, check=True, timeout=30)


def read_tga(path):
    """The uncompressed 24-bit bottom-left picture the build writes, as an Image (top row first)."""
    with open(path, "rb") as file:
        data = file.read()
    id_length, image_type, depth = data[0], data[2], data[16]
    width = data[12] | data[13] << 8
    height = data[14] | data[15] << 8
    if image_type != 2 or depth != 24 or data[17] & 0x30:
        raise ValueError("expected a 24-bit bottom-left true-colour TGA")
    pixels = data[18 + id_length:]
    rows = []
    for row in range(height - 1, -1, -1):
        line = pixels[row * width * 3:(row + 1) * width * 3]
        rows.append(bytes(b for i in range(0, len(line), 3) for b in (line[i + 2], line[i + 1], line[i])))
    return Image(width, height, b"".join(rows))


# Bound for anything a test waits for: only a hang or a fault takes this long, whatever the load.
WAIT_BOUND = 60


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


def cpu_seconds(pid):
    """User and system time the process has used so far."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def without_display(env=os.environ):
    """The environment with neither an X nor a Wayland display."""
    return {name: value for name, value in env.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}


def preload(env, library):
    """The environment with the library preloaded after any preloaded already; ahead of the
    sanitizer's runtime, which must be told."""
    env = dict(env, LD_PRELOAD=" ".join(filter(None, (env.get("LD_PRELOAD"), library))))
    options = env.get("ASAN_OPTIONS", "")
    if "verify_asan_link_order=0" not in options.split(":"):
        env["ASAN_OPTIONS"] = ":".join(filter(None, (options, "verify_asan_link_order=0")))
    return env


class SwapCounter:
    """The buffer swaps of a program started with its environment: libswap_counter.so, preloaded,
    counts the frames the program presents (glXSwapBuffers on X11, eglSwapBuffers on Wayland),
    and reports them to a file, at the latest with the first swap after a pause."""

    LIBRARY = os.environ.get("VELTA_SWAP_COUNTER", "")
    PERIOD_MS = 5

    def __init__(self, folder):
        self.path = os.path.join(folder, "swaps.log")

    def environment(self, env):
        return dict(preload(env, self.LIBRARY), SWAP_COUNTER_FILE=self.path,
                    SWAP_COUNTER_PERIOD_MS=str(self.PERIOD_MS))

    def count(self):
        """Swaps so far, as of the latest report."""
        try:
            with open(self.path) as report:
                lines = report.read().splitlines()
        except FileNotFoundError:
            return 0
        counts = [int(line.split()[1 if line.startswith("swaps ") else 2]) for line in lines
                  if line.startswith(("swaps ", "window "))]
        return max(counts, default=0)

    def windows(self):
        """How many windows have shown a frame so far."""
        try:
            with open(self.path) as report:
                return sum(line.startswith("window ") for line in report)
        except FileNotFoundError:
            return 0

    def wait(self, swaps, what="swaps"):
        """Waits until this many more swaps have been made, and returns the count then."""
        target = self.count() + swaps
        return wait_until(lambda: (count := self.count()) >= target and count, f"{swaps} {what}")


CLIENT = (640, 480)
# Frames drawn between two pictures that must be alike: enough for any motion to show.
STILL_SWAPS = 100
# Holding an arrow adds a step to the speed on every pass, and every frame turns the cube by the
# speed: held for HELD_SWAPS frames and watched for TURN_SWAPS more, it turns by about
# HELD_SWAPS * TURN_SWAPS * 0.001 degrees (20 here) however fast the machine draws.
HELD_SWAPS = 200
TURN_SWAPS = 100
# The middle of the front face at rest, where the light's effect is measured.
CENTRE = (256, 176, 384, 304)
# At rest the front face lies 5 units from the eye under a 45-degree field of view: its edge of 2
# covers this share of the client area's height, 2 / (2 * 5 * tan(22.5 degrees)), whatever the height.
FACE_SHARE = 2 / (2 * 5 * 0.41421356)
FACE_PIXELS = FACE_SHARE * CLIENT[1]


def texture_misses(image, texture):
    """Points over the inner part of the front face at rest where the client area's screenshot
    does not show the texture: with linear filtering each must lie within the range of the texels
    around the one it maps to."""
    centre_x, centre_y = CLIENT[0] / 2, CLIENT[1] / 2
    misses = []
    for fraction_y in (0.15, 0.35, 0.5, 0.65, 0.85):
        for fraction_x in (0.15, 0.35, 0.5, 0.65, 0.85):
            x = int(centre_x + (fraction_x - 0.5) * FACE_PIXELS)
            y = int(centre_y + (fraction_y - 0.5) * FACE_PIXELS)
            s, t = int(fraction_x * texture.width), int(fraction_y * texture.height)
            near = [texture.pixel(min(max(s + ds, 0), texture.width - 1),
                                  min(max(t + dt, 0), texture.height - 1))
                    for ds in range(-3, 4) for dt in range(-3, 4)]
            observed = image.pixel(x, y)
            for channel in range(3):
                low = min(p[channel] for p in near) - 12
                high = max(p[channel] for p in near) + 12
                if not low <= observed[channel] <= high:
                    misses.append(f"({x},{y}) channel {channel}: observed {observed[channel]}, "
                                  f"expected {low + 12}..{high - 12} (texel {s},{t})")
    return misses


def reports(stderr):
    """The program's message-box lines; the system libraries may say things of their own."""
    return [line for line in stderr.splitlines() if line.startswith(("ERROR: ", "SHUTDOWN ERROR: "))]


SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def sanitizer_reports(stderr):
    """Lines in which a sanitizer reports a fault."""
    return [line for line in stderr.splitlines() if any(mark in line for mark in SANITIZER_MARKS)]


def brightness(image):
    """Of the middle of the front face, the sum of the channels' means."""
    return sum(image.mean(*CENTRE))


def first_frame_problem(image):
    """None once the program has drawn: the face covers the middle of the client area, which is
    black until the first frame."""
    return None if sum(image.mean(270, 190, 370, 290)) > 10 else "no frame drawn yet"


def front_face_problem(image, texture):
    """What is wrong with the front face at rest, or None when it shows the texture."""
    misses = texture_misses(image, texture)
    return "front face does not show the texture:\n" + "\n".join(misses) if misses else None


class ProgramTestCase(unittest.TestCase):
    """A test that runs the program of this build in a working folder of its own and checks how it
    ends. Screenshots kept in self.shots are saved beside the test output when the test fails.
    A subclass that runs the program some other way (under Wine, say) overrides launch()."""

    PROGRAM = os.environ.get("VELTA_PROGRAM", "")
    TEXTURE = os.environ.get("VELTA_TEXTURE", "")
    ARTIFACTS = os.environ.get("VELTA_ARTIFACTS", tempfile.gettempdir())

    def setUp(self):
        self.shots = {}
        self.folder = tempfile.mkdtemp(prefix="velta-test-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def run(self, result=None):
        # The result is the one public record of a failure: the outcome that tearDown could ask
        # still reads as a success there after a failed assertion.
        failed_before = self.failures_in(result)
        result = super().run(result)
        if result is not None and self.failures_in(result) > failed_before:
            self.save_shots()
        return result

    @staticmethod
    def failures_in(result):
        return 0 if result is None else len(result.failures) + len(result.errors)

    def save_shots(self):
        for name, image in getattr(self, "shots", {}).items():
            # A shot may be named after a command line, paths and all: one file name still.
            path = os.path.join(self.ARTIFACTS, re.sub(r"[^\w.-]+", "_", f"{self._testMethodName}-{name}") + ".png")
            image.save_png(path)
            print(f"saved {path}")

    def launch(self, env, **popen):
        """Starts the program itself, with Popen's keywords."""
        return subprocess.Popen([self.PROGRAM], env=env, preexec_fn=die_with_parent, **popen)

    def start_program(self, env, with_texture=True, count_swaps=False):
        """Starts the program in the working folder, with the build's texture unless told not to;
        with count_swaps, self.swaps counts its buffer swaps."""
        if count_swaps:
            self.swaps = SwapCounter(self.folder)
            env = self.swaps.environment(env)
        if with_texture:
            shutil.copy(self.TEXTURE, os.path.join(self.folder, "qor.tga"))
        process = self.launch(env, cwd=self.folder, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop_program, process)
        return process

    @staticmethod
    def stop_program(process):
        """Kills the program if a failed test left it running, and closes its standard error."""
        if process.poll() is None:
            process.kill()
            process.wait()
        process.stderr.close()

    # The session given to the helpers below is the program's display server: an XServer or a
    # westonsession.Weston, both with key_down, key_up and screenshot(window).

    def press(self, session, key, until, what, timeout=WAIT_BOUND):
        """Holds the key until the effect is there, so that no idle pass can miss a short press."""
        session.key_down(key)
        try:
            return wait_until(until, what, timeout)
        finally:
            session.key_up(key)

    def press_to_end(self, session, key, process, timeout=WAIT_BOUND):
        """Holds the key until the program has ended; returns its status and standard error."""
        self.press(session, key, lambda: process.poll() is not None, f"the program ending on {key}", timeout)
        return self.finish(process)

    def still_shot(self, session, window, name, swaps=STILL_SWAPS):
        """A picture, kept as self.shots[name], after enough frames for any motion to show; the
        program must have been started with count_swaps."""
        self.swaps.wait(swaps)
        self.shots[name] = image = session.screenshot(window)
        return image

    def wait_for_picture(self, session, window, name, problem, timeout=WAIT_BOUND):
        """Takes screenshots until problem(picture) finds nothing wrong; kept as self.shots[name].
        Fails with the last problem found once the bound has passed."""
        deadline = time.monotonic() + timeout
        while True:
            self.shots[name] = image = session.screenshot(window)
            found = problem(image)
            if not found:
                return image
            if time.monotonic() > deadline:
                self.fail(f"{name}: {found} (still after {timeout} s)")
            time.sleep(0.05)

    def finish(self, process, timeout=15):
        """Waits for the program to end; returns its status and standard error."""
        try:
            _, stderr = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            self.fail(f"the program did not end within {timeout} s")
        self.assertEqual(sanitizer_reports(stderr), [], stderr)
        return process.returncode, stderr
