"""The frame counter's side: a swap counter preloaded into the program counts the frames it
presents (glXSwapBuffers on X11, eglSwapBuffers on Wayland, Wine's glXSwapBuffers for a Windows
program) and writes a report, at the latest with the first swap after a pause. This reads it."""

import os

from process import preload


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

    def count(self):
        """Swaps so far, as of the latest line."""
        return max([swaps for swaps, _ in self.swaps] + [window[1] for window in self.windows], default=0)


def environment(env, library, path, period_ms):
    """The environment of a program whose swaps the library counts into the report at path."""
    return dict(preload(env, library), SWAP_COUNTER_FILE=path, SWAP_COUNTER_PERIOD_MS=str(period_ms))


def read(path):
    """The report so far, without a line still in the writing."""
    try:
        with open(path) as file:
            text = file.read()
    except FileNotFoundError:
        text = ""
    if text and not text.endswith("\n"):
        text = text[:text.rfind("\n") + 1]
    return Report(text)


def library(kind):
    """The counter's library for "native" programs or for "wine"'s 32-bit ones, as CTest names them."""
    return os.environ.get({"native": "VELTA_SWAP_COUNTER", "wine": "VELTA_SWAP_COUNTER_WINE"}[kind], "")
