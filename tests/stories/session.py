"""What every platform gives the stories: the program started in a folder of its own, its windows,
keys, screenshots, frames, close requests, minimising, message boxes, standard error and its end.
Each kind of session implements it in a file of its own; stories see only this interface."""

import os
import re
import shutil
import tempfile

import swaps
from process import WAIT_BOUND, Run, wait_until, without_display

# start()'s texture: the build's own qor.tga.
DEFAULT = object()
# How often the counter reports while the program draws.
SWAP_PERIOD_MS = 5
# Lines a sanitizer reports a fault with: never noise.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def is_noise(line, noise):
    """True for a line of the platform's own, by the named patterns of noise; a sanitizer's report
    never is."""
    if any(mark in line for mark in SANITIZER_MARKS):
        return False
    return any(re.search(pattern, line) for pattern in noise.values())


class Window:
    """A window of the program, as a session hands it out; only the session looks inside."""

    __slots__ = ("key",)

    def __init__(self, key):
        self.key = key

    def __eq__(self, other):
        return isinstance(other, Window) and other.key == self.key

    def __hash__(self):
        return hash(self.key)

    def __repr__(self):
        return f"Window({self.key})"


class Session:
    """The abstract session. A subclass gives the program's command and environment, finds its
    windows and drives them; the program's process, frames and standard error are handled here once."""

    name = "abstract"
    # Lines of the platform's own on standard error, by what says them: each a regular expression.
    NOISE = {}

    def __init__(self, name):
        self.name = name
        self.run = None
        self.folder = None
        self.report_path = None
        self.cleanups = []

    # The program.

    def program_command(self):
        """The command that starts the program."""
        raise NotImplementedError

    def program_environment(self):
        """The environment the program starts in, before the swap counter."""
        raise NotImplementedError

    def counter_library(self):
        return swaps.library("native")

    def start(self, texture=DEFAULT, environment=None, prepare=None, display=True):
        """Starts the program in a fresh working folder of its own whose qor.tga holds the texture
        (DEFAULT: the build's; None: no qor.tga at all). environment adds variables; prepare(folder),
        if given, runs before the program starts. Standard error is captured, frames are counted.
        With display=False the program has no display of any kind: no DISPLAY, no WAYLAND_DISPLAY,
        and a runtime folder of its own, where no compositor's socket lies."""
        self.end_program()
        self.folder = tempfile.mkdtemp(prefix="velta-story-")
        self.cleanups.append(lambda folder=self.folder: shutil.rmtree(folder, ignore_errors=True))
        path = os.path.join(self.folder, "qor.tga")
        if texture is DEFAULT:
            shutil.copy(os.environ["VELTA_TEXTURE"], path)
        elif texture is not None:
            with open(path, "wb") as file:
                file.write(texture)
        if prepare:
            prepare(self.folder)
        self.report_path = os.path.join(self.folder, "swaps.log")
        env = dict(self.program_environment(), **(environment or {}))
        if not display:
            runtime = os.path.join(self.folder, "runtime")
            os.mkdir(runtime, 0o700)
            env = dict(without_display(env), XDG_RUNTIME_DIR=runtime)
        env = swaps.environment(env, self.counter_library(), self.report_path, SWAP_PERIOD_MS)
        self.run = Run(self.program_command(), self.folder, env, name=f"the program on {self.name}")

    def display_without_input(self):
        """From now on the program starts on a display that offers no input device at all, no
        keyboard and no pointer, as a display-only session's (capability seatless)."""
        raise NotImplementedError

    def running(self):
        return self.run is not None and self.run.running()

    def state(self):
        """How the program stands, for failure messages."""
        if self.run is None:
            return "not started"
        status = self.run.status()
        return "still running" if status is None else f"ended with status {status}"

    def check_running(self, awaited):
        if self.run is not None and not self.running():
            raise AssertionError(f"the program {self.state()} before {awaited}; standard error:\n"
                                 + self.run.stderr()[-2000:])

    def wait_end(self, timeout=WAIT_BOUND):
        """The exit status; fails naming the state if the program does not end in time."""
        status = self.run.wait(timeout)
        if status is None:
            raise AssertionError(f"the program on {self.name} did not end within {timeout} s; "
                                 f"message boxes: {self.message_boxes()}")
        return status

    def cpu_seconds(self):
        return self.run.cpu_seconds()

    def resident_kib(self):
        return self.run.status_kib("VmRSS")

    def pause(self):
        self.run.pause()

    def resume(self):
        self.run.resume()

    def end_program(self):
        if self.run is not None:
            self.run.stop()

    def close(self):
        """Ends whatever is left."""
        self.end_program()
        for cleanup in reversed(self.cleanups):
            cleanup()
        self.cleanups = []

    # Frames.

    def report(self):
        return swaps.read(self.report_path) if self.report_path else swaps.Report("")

    def frames(self):
        """Buffer swaps presented so far."""
        return self.report().count()

    def frame_windows(self):
        """How many windows have presented a frame so far."""
        return len(self.report().windows)

    def wait_frames(self, count, what="frames"):
        """Waits until this many more frames have been presented; the count then."""
        target = self.frames() + count
        return wait_until(lambda: (frames := self.frames()) >= target and frames,
                          f"{count} {what} on {self.name} (the program {self.state()})")

    # Standard error and message boxes.

    def stderr_text(self):
        return self.run.stderr() if self.run else ""

    def message_box_lines(self, lines):
        """The lines of standard error that record message boxes, as "CAPTION: TEXT"."""
        return [line for line in lines if line.startswith(("ERROR: ", "SHUTDOWN ERROR: "))]

    def message_boxes(self):
        """"CAPTION: TEXT" of every box shown so far."""
        return self.message_box_lines(self.stderr_text().splitlines())

    def is_noise(self, line):
        return is_noise(line, self.NOISE)

    def stderr_lines(self):
        """The program's standard error, without the platform's own lines (NOISE) and without the
        records of message boxes (message_boxes() has those)."""
        lines = self.stderr_text().splitlines()
        boxes = set(self.message_box_lines(lines))
        return [line for line in lines if line not in boxes and not self.raw_box_line(line)
                and not self.is_noise(line)]

    def raw_box_line(self, line):
        """True for a line the platform writes in recording a message box."""
        return False

    # The windows: each platform's own.

    def wait_for_window(self, other_than=()):
        """The program's main window, viewable and none of the ones given, polled with a bound."""
        raise NotImplementedError

    def windows(self):
        """The program's main windows now standing."""
        raise NotImplementedError

    def client_size(self, window):
        raise NotImplementedError

    def title(self, window):
        raise NotImplementedError

    def focus(self, window):
        """Waits until the window has the keyboard focus, so that the next key goes to it."""
        raise NotImplementedError

    def key_down(self, key):
        """Key names: "Up" "Down" "Left" "Right" "l" "F1" "Escape" "Return"."""
        raise NotImplementedError

    def key_up(self, key):
        raise NotImplementedError

    def key_burst(self, taps):
        """Taps the keys given, "alt+b" for combinations, as fast as the platform takes them."""
        raise NotImplementedError

    def screenshot(self, window):
        """The window's client area only."""
        raise NotImplementedError

    def request_close(self, window):
        """The platform's close request (WM_DELETE_WINDOW, xdg_toplevel's close, ...)."""
        raise NotImplementedError

    def manager_close(self, window):
        """The close request as a window manager makes it on the user's behalf."""
        raise NotImplementedError

    def minimise(self, window, holding=None):
        """Has the manager minimise the window, the key holding (if given) going down in the same go."""
        raise NotImplementedError

    def restore(self, window, tap=None):
        """Has the manager restore the window, the key tap (if given) pressed and let go in the same go."""
        raise NotImplementedError

    def minimised(self, window):
        raise NotImplementedError

    def activate(self, window):
        """Has the manager give the window the focus again; returns once it has it."""
        raise NotImplementedError

    def start_other_client(self):
        """Another program's window, once it has the keyboard focus."""
        raise NotImplementedError

    def resize(self, window, size):
        """Has the window manager resize the window; returns once its client area has that size."""
        raise NotImplementedError

    def message_box_windows(self):
        """The message boxes standing now, as windows."""
        raise NotImplementedError

    def wait_for_message_box(self):
        """The first message box standing; fails at once if the program ends first."""
        def box():
            self.check_running("a message box appeared")
            return next(iter(self.message_box_windows()), None)
        return wait_until(box, f"a message box on {self.name}", step=0.05)

    def dismiss_message_box(self):
        """Answers the box on screen as a user would (Return)."""
        raise NotImplementedError
