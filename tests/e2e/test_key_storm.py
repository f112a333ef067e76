"""20,000 real key events in one burst while the program runs in a real X server: afterwards it
still draws the spinning cube, and Escape ends it with status 0."""

import itertools
import time
import unittest

from xsession import ProgramTestCase, XServer, reports


EVENTS = 20000
# Steering keys, keys the program ignores, and system keys (F10, anything with Alt). No Escape and
# no F1, which would end the program or re-create its window; and no Alt with them either: in a
# burst the server may let Alt go before the key that came with it.
TAPS = ("Up", "Down", "Left", "Right", "l", "a", "q", "z", "5", "space", "Return", "F10",
        "alt+b", "alt+Up", "alt+Left", "alt+l")
KEYS_PER_CALL = 500
# The client area's middle, where the cube is whatever its angle, and a corner, where it never is.
MIDDLE = (280, 200, 360, 280)
CORNER = (0, 0, 40, 40)
# Bounds that only a hang or a program that stopped drawing reaches.
DRAWING_TIMEOUT = 30
ESCAPE_TIMEOUT = 30


def events_of(taps):
    # xdotool presses each key of a combination and releases it again.
    return sum(2 * (tap.count("+") + 1) for tap in taps)


def storm():
    """Taps from TAPS in turn whose key events add up to EVENTS."""
    taps, remaining = [], EVENTS
    for tap in itertools.cycle(TAPS):
        if remaining == 0:
            return taps
        if events_of([tap]) <= remaining:
            taps.append(tap)
            remaining -= events_of([tap])


class KeyStormTest(ProgramTestCase):
    def test_burst_leaves_the_program_drawing_and_escape_ends_it(self):
        x = XServer()
        self.addCleanup(x.close)
        process = self.start_program(x.env)
        window = x.wait_for_window("VELTA", timeout=30)
        x.wait_for_focus(window)

        taps = storm()
        self.assertEqual(events_of(taps), EVENTS)
        for start in range(0, len(taps), KEYS_PER_CALL):
            x.run("xdotool", "key", "--delay", "0", *taps[start:start + KEYS_PER_CALL])
        self.assertIsNone(process.poll(), "the program ended during the storm")
        self.assertEqual(x.find_windows("VELTA"), [window], "the storm closed or re-created the window")

        # While Right is held the spin changes on every frame, so two pictures in a row differ as
        # soon as the program draws again, whatever speeds the storm left.
        x.key_down("Right")
        deadline = time.monotonic() + DRAWING_TIMEOUT
        self.shots["after-storm"] = latest = x.screenshot(window)
        while True:
            previous = latest
            time.sleep(0.2)
            self.shots["drawing"] = latest = x.screenshot(window)
            if latest.difference(previous) > 1.5:
                break
            if time.monotonic() > deadline:
                self.fail(f"the picture did not change within {DRAWING_TIMEOUT} s of the storm")
        x.key_up("Right")
        cube, background = sum(latest.mean(*MIDDLE)), sum(latest.mean(*CORNER))
        self.assertGreater(cube, 60, "the middle of the window does not show the cube")
        self.assertLess(background, 10, "the corner of the window is not the black background")

        status, stderr = self.press_to_end(x, "Escape", process, timeout=ESCAPE_TIMEOUT)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), [], "the program reported something")


if __name__ == "__main__":
    unittest.main(verbosity=2)
