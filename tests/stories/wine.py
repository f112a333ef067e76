"""velta.exe, the Windows program, under Wine on a private X server, bare or under icewm: the X
session's windows, keys and screenshots, with the program started in the row's Wine prefix, its
frames counted by the 32-bit swap counter and its message boxes read through Wine's msgbox
channel. Under a window manager the program's X window is its client area. Without one the row's
prefix has Wine manage its windows itself: the program's X window then holds the frame Wine draws,
and its client area is the child X window that Wine's OpenGL draws in; and Wine leaves the X focus
where it is, so the session gives it as a manager would."""

import os
import re
import subprocess

import swaps
import wineprefix
from process import WAIT_BOUND, wait_until
from session import Window
from xserver import BOX_TITLES, XSession

MESSAGE_BOX_TRACE = re.compile(r"trace:msgbox:")
PIXEL_FORMAT_FAILURE = "Can't Find A Suitable PixelFormat."


def prefix_for(row):
    """The row's Wine prefix, which the test run's fixture sets up: VELTA_WINE_PREFIX_<ROW>."""
    variable = "VELTA_WINE_PREFIX_" + re.sub(r"\W", "_", row).upper()
    prefix = os.environ.get(variable, "")
    if not prefix:
        raise RuntimeError(f"{variable} names no Wine prefix: run the story through CTest, or set it "
                           "to a prefix made by wineprefix.py setup")
    return prefix


class WineSession(XSession):
    # Wine's own lines on standard error: the 64-bit helpers Wine starts refuse the 32-bit swap
    # counter preloaded into them, and say so.
    NOISE = {"ld.so refusing the 32-bit counter in Wine's 64-bit helpers":
             r"^ERROR: ld\.so: object '[^']*' from LD_PRELOAD cannot be preloaded \(wrong ELF class"}

    def __init__(self, name, manager=False):
        wineprefix.check()
        super().__init__(name, manager)
        self.prefix = prefix_for(name)
        self.program = os.environ["VELTA_WINDOWS_PROGRAM"]
        if not os.path.isfile(self.program):
            raise RuntimeError(f"no Windows program at {self.program!r}: build it first "
                               "(cmake --build --preset windows-x86)")
        self.captions = []

    def program_command(self):
        return wineprefix.command(self.prefix, [self.program])

    def program_environment(self):
        return wineprefix.environment(self.prefix, self.x.env, "-all,+msgbox")

    def counter_library(self):
        return swaps.library("wine")

    def start(self, *args, **kwargs):
        self.captions = []
        super().start(*args, **kwargs)

    def check_running(self, awaited):
        if self.run is not None and not self.running():
            boxes = wineprefix.message_boxes(self.stderr_text())
            hint = (" (Wine found no OpenGL pixel format: is 32-bit Mesa installed? wineprefix.py check)"
                    if PIXEL_FORMAT_FAILURE in boxes else "")
            raise AssertionError(f"velta.exe {self.state()} before {awaited}; message boxes {boxes}{hint}")

    def children(self, key):
        """The viewable child X windows of an X window."""
        tree = self.x.run("xwininfo", "-children", "-id", str(key), check=False).stdout
        children = [int(line.split()[0], 16) for line in tree.splitlines() if line.strip().startswith("0x")]
        return [child for child in children if self.x.is_viewable(child)]

    def client_area(self, window):
        """The X window of the window's client area: the window itself, or the one child Wine
        draws the client area in within its own frame (a message box has none)."""
        if self.manager or window.key in (key for key, _ in self.captions):
            return window.key
        children = wait_until(lambda: self.children(window.key), f"the client area of window {window.key}",
                              step=0.01)
        if len(children) > 1:
            raise AssertionError(f"window {window.key} has {len(children)} child X windows: which is the "
                                 "client area?")
        return children[0]

    def client_size(self, window):
        return self.x.geometry(self.client_area(window))

    def screenshot(self, window):
        return self.x.screenshot(self.client_area(window))

    def focus(self, window):
        if not self.manager:
            self.x.run("xdotool", "windowfocus", "--sync", str(window.key), check=False)
        self.x.wait_for_focus(window.key)

    def message_box_windows(self):
        boxes = []
        for title in BOX_TITLES:
            for key in self.x.find_windows(title):
                if self.x.is_viewable(key):
                    boxes.append(Window(key))
                    if (key, title) not in self.captions:
                        self.captions.append((key, title))
        return boxes

    def message_box_lines(self, lines):
        """Wine traces a box's text only: its caption is the title of the box's window, as the
        session saw it."""
        texts = wineprefix.message_boxes("\n".join(lines))
        captions = [title for _, title in self.captions]
        return [f"{captions[i] if i < len(captions) else '(caption not seen)'}: {text}"
                for i, text in enumerate(texts)]

    def raw_box_line(self, line):
        return bool(MESSAGE_BOX_TRACE.search(line))

    def post_keys(self, direction, *codes):
        """Posts key messages ("down" or "up", codes in decimal or 0x hexadecimal) to the VELTA
        window from another Windows program of the prefix."""
        poster = subprocess.run(wineprefix.command(self.prefix, [os.environ["VELTA_POST_KEY"], direction, *codes]),
                                env=wineprefix.environment(self.prefix, self.x.env), capture_output=True,
                                text=True, timeout=WAIT_BOUND)
        if poster.returncode != 0:
            raise AssertionError(f"post_key {direction} {codes}: {poster.stdout}{poster.stderr}")
