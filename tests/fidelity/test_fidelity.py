"""The stand-in held against Win32. The window probe, built once on the stand-in and once as a
Windows program run under Wine, goes through the same scripted actions under a real window
manager (icewm) on a real X server, and logs what its window procedure receives. For each action
the test compares what the program acts on, and fails with both sequences side by side where they
differ; raw differences that the program does not act on are printed as notes.

What the program acts on, from its window procedure and main loop: whether the window is
minimised (the high word of WM_ACTIVATE), which keys are down (WM_KEYDOWN and WM_KEYUP, repeats
included; system keys never reach the table), the client size of the last WM_SIZE, the close
request and the quit message with its code, and the window standing again after F1. Each of these
is compared as its own sequence of changes, so that the order in which Win32 and the stand-in
interleave, say, a size and an activation message does not count."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stories"))
import wineprefix  # noqa: E402
from process import die_with_parent, wait_until  # noqa: E402
from xserver import XServer  # noqa: E402

STANDIN_PROBE = os.environ["VELTA_STANDIN_PROBE"]
WINDOWS_PROBE = os.environ["VELTA_WINDOWS_PROBE"]
# The prefix of the stories' Windows row under icewm, which the test run's fixture sets up.
WINE_PREFIX = os.environ["VELTA_WINE_PREFIX_WINE_ICEWM"]
SEND_CLOSE = os.environ["VELTA_SEND_CLOSE"]

VK = {"Up": 38, "Down": 40, "Left": 37, "Right": 39, "l": 76, "Escape": 27, "F1": 112, "F10": 121,
      "F12": 123, "x": 88, "Alt_L": 18}
MARK = VK["F12"]
# The server's auto-repeat, set explicitly: the first repeat after 250 ms, then one every 30 ms.
REPEAT_DELAY_MS = 250
REPEAT_INTERVAL_MS = 30
REPEATS = 3
# Bound for an action's messages to arrive. Only a message that never comes takes this long.
ACTION_BOUND = 60


class ProbeLog:
    """The probe's log as parsed lines: the message name and its numbers."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "probe.log")

    def lines(self):
        try:
            with open(self.path) as log:
                text = log.read()
        except FileNotFoundError:
            return []
        # The last line may still be in the writing.
        return [tuple(line.split()) for line in text.split("\n")[:-1]]


def relied_on(lines, state):
    """What the program acts on in these lines, as a sequence of changes per kind; state is the
    window's state before them, and is brought up to date."""
    changes = {"activity": [], "keys": [], "size": [], "end": [], "window": []}
    for line in lines:
        name, values = line[0], [int(v) for v in line[1:]]
        if name == "ACTIVATE":
            active = values[1] == 0
            if active != state["active"]:
                changes["activity"].append("drawing" if active else "minimised")
            state["active"] = active
        elif name in ("KEYDOWN", "KEYUP") and values[0] != MARK:
            key, down = values[0], name == "KEYDOWN"
            if down and key in state["down"]:
                change = f"{key} repeats"
            elif down:
                change = f"{key} down"
            elif key in state["down"]:
                change = f"{key} up"
            else:
                change = None
            if change and (not changes["keys"] or changes["keys"][-1] != change):
                changes["keys"].append(change)
            (state["down"].add if down else state["down"].discard)(key)
        elif name == "SIZE":
            size = (values[1], values[2])
            if size != state["size"]:
                changes["size"].append(f"{size[0]}x{size[1]}")
            state["size"] = size
        elif name in ("CLOSE", "QUIT"):
            changes["end"].append(" ".join(line))
        elif name in ("RECREATE", "WINDOW", "FAILED"):
            changes["window"].append(name)
            # The main loop clears F1 itself before it re-creates the window.
            if name == "RECREATE":
                state["down"].discard(VK["F1"])
    return {kind: sequence for kind, sequence in changes.items() if sequence}


def key_line(key, message):
    """The start of the probe's line for the key's KEYDOWN or KEYUP: F10 is a system key."""
    return ("SYS" + message if key == "F10" else message, str(VK[key]))


def raw(lines):
    return [" ".join(line) for line in lines if not (line[0] in ("KEYDOWN", "KEYUP") and line[1] == str(MARK))]


class ProbeRun:
    """One probe on its own X server under icewm, driven through the script."""

    def __init__(self, start, folder):
        self.x = XServer(repeat=(REPEAT_DELAY_MS, REPEAT_INTERVAL_MS))
        self.manager = self.x.start_window_manager(folder)
        self.log = ProbeLog(folder)
        self.process = start(self.x.env, folder)
        self.current = None
        self.notes = []

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()
        self.manager.kill()
        self.manager.wait()
        self.x.close()

    def logged(self, start, *wanted):
        """Whether each wanted line start has been logged since line `start`."""
        lines = self.log.lines()[start:]
        return all(any(line[:len(w)] == w for line in lines) for w in wanted)

    def wait_logged(self, start, *wanted, what):
        try:
            wait_until(lambda: self.logged(start, *wanted), what, timeout=ACTION_BOUND)
        except AssertionError as error:
            self.notes.append(str(error))

    def wait_state(self, start, check, what):
        """Waits until the state after the lines since `start` passes check."""
        def reached():
            state = dict(self.state_before, down=set(self.state_before["down"]))
            relied_on(self.log.lines()[start:], state)
            return check(state)
        try:
            wait_until(reached, what, timeout=ACTION_BOUND)
        except AssertionError as error:
            self.notes.append(str(error))

    def press(self, key, start):
        """Holds the key until the probe has logged its press, then lets it go; a press that never
        comes is noted once the bound has passed."""
        self.x.key_down(key)
        self.wait_logged(start, key_line(key, "KEYDOWN"), what=f"{key} down")
        self.x.key_up(key)

    def mark(self):
        """F12 pressed and released: what came before it belongs to the action just done."""
        start = len(self.log.lines())
        self.x.key_down("F12")
        self.wait_logged(start, ("KEYDOWN", str(MARK)), what="the mark's press")
        self.x.key_up("F12")
        self.wait_logged(start, ("KEYUP", str(MARK)), what="the mark's release")

    def window(self):
        """The probe's current window, found once it stands (it is not viewable while minimised)."""
        if self.current is None:
            self.current = self.x.wait_for_window("VELTA", timeout=60)
        return self.current


def run_script(run):
    """Drives the probe through every action; returns its name, its log lines and what the program
    acts on in them per action."""
    segments = []
    x = run.x
    state = {"active": True, "down": set(), "size": None}
    start = 0

    def action(name, perform, mark=True):
        nonlocal start
        run.state_before = dict(state, down=set(state["down"]))
        perform(start)
        if mark:
            run.mark()
        lines = run.log.lines()
        segments.append((name, lines[start:], relied_on(lines[start:], state)))
        start = len(lines)

    def started(begin):
        window = run.window()
        x.wait_for_focus(window)
        run.wait_logged(begin, ("WINDOW",), what="the window")

    def tap(key):
        def perform(begin):
            run.press(key, begin)
            run.wait_logged(begin, key_line(key, "KEYUP"), what=f"{key} up")
        return perform

    def arrows(begin):
        for key in ("Up", "Down", "Left", "Right"):
            tap(key)(begin)

    def held_through_repeat(begin):
        x.key_down("Right")
        wait_until(lambda: sum(line[:3] == ("KEYDOWN", "39", "1") for line in run.log.lines()[begin:]) >= REPEATS,
                   f"{REPEATS} repeats of Right", timeout=ACTION_BOUND)
        x.key_up("Right")
        run.wait_logged(begin, ("KEYUP", "39"), what="Right up")

    def alt_x(begin):
        x.key_down("Alt_L")
        run.wait_logged(begin, ("SYSKEYDOWN", "18"), what="Alt down")
        x.key_down("x")
        run.wait_logged(begin, ("SYSKEYDOWN", "88"), what="Alt+X down")
        x.key_up("x")
        x.key_up("Alt_L")
        # Which of the two releases is a system key differs, and the program acts on neither.
        for code in ("88", "18"):
            wait_until(lambda: any(line[0] in ("KEYUP", "SYSKEYUP") and line[1] == code
                                   for line in run.log.lines()[begin:]), f"the release of {code}",
                       timeout=ACTION_BOUND)

    def minimise(begin):
        x.minimise(run.window())
        run.wait_state(begin, lambda s: not s["active"] and s["size"] == (0, 0), "the minimised state")

    def restore(begin):
        x.activate(run.window())
        run.wait_state(begin, lambda s: s["active"] and s["size"] == (640, 480), "the restored state")

    def held_through_minimise(begin):
        x.key_down("Left")
        run.wait_logged(begin, ("KEYDOWN", "37"), what="Left down")
        minimise(begin)
        # The focus has gone: the release reaches another window.
        x.key_up("Left")
        restore(begin)

    other = {}

    def focus_away(begin):
        other["process"] = x.start_other_client()
        run.wait_logged(begin, ("ACTIVATE", "0"), what="the deactivation")

    def focus_back(begin):
        x.activate(run.window())
        run.wait_logged(begin, ("ACTIVATE", "1"), what="the activation")
        other["process"].kill()
        other["process"].wait()

    def resize(size):
        def perform(begin):
            window = run.window()
            x.run("xdotool", "windowsize", str(window), str(size[0]), str(size[1]))
            run.wait_state(begin, lambda s: s["size"] == size, f"the size {size[0]}x{size[1]}")
        return perform

    def recreate(begin):
        old = run.window()
        x.key_down("F1")
        run.wait_logged(begin, ("RECREATE",), ("WINDOW",), what="the new window")
        x.key_up("F1")
        run.current = x.wait_for_window("VELTA", timeout=60, other_than=(old,))
        x.wait_for_focus(run.current)

    def held_through_recreation(begin):
        x.key_down("Right")
        run.wait_logged(begin, ("KEYDOWN", "39"), what="Right down")
        recreate(begin)
        x.key_up("Right")
        run.wait_logged(len(run.log.lines()) - 1, ("KEYUP", "39"), what="Right up in the new window")

    def close(begin):
        subprocess.run([SEND_CLOSE, "--manager", str(run.window())], env=x.env, check=True, timeout=30)
        run.wait_logged(begin, ("QUIT",), what="the quit message")

    action("start", started)
    action("arrows", arrows)
    action("L", tap("l"))
    action("Escape", tap("Escape"))
    action("Right held through auto-repeat", held_through_repeat)
    action("F10", tap("F10"))
    action("Alt+X", alt_x)
    action("minimise", minimise, mark=False)
    action("restore", restore)
    action("Left held through minimise and restore", held_through_minimise)
    action("Left pressed again", tap("Left"))
    action("focus to another program", focus_away, mark=False)
    action("focus back", focus_back)
    action("resize to 800x600", resize((800, 600)))
    action("resize to 640x480", resize((640, 480)))
    action("F1", recreate)
    action("Right held through F1", held_through_recreation)
    action("close through the manager", close, mark=False)
    return segments


def side_by_side(left_title, left, right_title, right):
    width = max([len(left_title)] + [len(line) for line in left]) + 2
    rows = [f"    {left_title:<{width}}{right_title}"]
    for i in range(max(len(left), len(right))):
        a = left[i] if i < len(left) else ""
        b = right[i] if i < len(right) else ""
        rows.append(f"  {'  ' if a == b else '! '}{a:<{width}}{b}")
    return "\n".join(rows)


def start_standin_probe(env, folder):
    return subprocess.Popen([STANDIN_PROBE], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, preexec_fn=die_with_parent)


def start_windows_probe(env, folder):
    return wineprefix.start(WINE_PREFIX, [WINDOWS_PROBE], env=env, cwd=folder, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)


class FidelityTest(unittest.TestCase):
    def drive(self, start):
        folder = tempfile.mkdtemp(prefix="velta-probe-")
        self.addCleanup(shutil.rmtree, folder, True)
        run = ProbeRun(start, folder)
        try:
            segments = run_script(run)
            try:
                run.process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                run.notes.append("the probe did not end after the close")
        finally:
            run.close()
        return segments, run.notes

    def test_standin_gives_what_win32_gives(self):
        win32, win32_notes = self.drive(start_windows_probe)
        standin, standin_notes = self.drive(start_standin_probe)
        differences, notes = [], []
        for (name, win32_lines, expected), (_, standin_lines, observed) in zip(win32, standin):
            for kind in sorted(set(expected) | set(observed)):
                if expected.get(kind, []) != observed.get(kind, []):
                    differences.append(f"{name}, {kind}:\n" + side_by_side(
                        "Win32 (Wine)", expected.get(kind, []), "stand-in", observed.get(kind, [])))
            if raw(win32_lines) != raw(standin_lines):
                notes.append(f"{name}:\n" + side_by_side("Win32 (Wine)", raw(win32_lines), "stand-in",
                                                         raw(standin_lines)))
        print("\nRaw differences the program does not act on:\n" + "\n".join(notes), file=sys.stderr)
        for title, run_notes in (("Win32 (Wine)", win32_notes), ("stand-in", standin_notes)):
            for note in run_notes:
                print(f"{title}: {note}", file=sys.stderr)
        if differences:
            self.fail("the stand-in differs from Win32 in what the program acts on:\n" + "\n".join(differences))


if __name__ == "__main__":
    unittest.main(verbosity=2)
