"""20,000 real key events in one burst while the program runs: afterwards it still draws the
spinning cube, and Escape ends it with status 0."""

import itertools
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

EVENTS = 20000
# Steering keys, keys the program ignores, and system keys (F10, anything with Alt). No Escape and
# no F1, which would end the program or re-create its window; and no Alt with them either: in a
# burst the server may let Alt go before the key that came with it.
TAPS = ("Up", "Down", "Left", "Right", "l", "a", "q", "z", "5", "space", "Return", "F10",
        "alt+b", "alt+Up", "alt+Left", "alt+l")
# The client area's middle, where the cube is whatever its angle, and a corner, where it never is.
MIDDLE = (280, 200, 360, 280)
CORNER = (0, 0, 40, 40)
# Sums of the channels' means there: the cube is brighter, the background darker.
CUBE_AT_LEAST = 60
BACKGROUND_AT_MOST = 10


def events_of(taps):
    # Each key of a combination is pressed and released again.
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


class KeyStormStory(StoryCase):
    def test_burst_leaves_the_program_drawing_and_escape_ends_it(self):
        session = self.open_session("key_burst")
        session.start()
        window = self.window_at_focus()

        taps = storm()
        self.assertEqual(events_of(taps), EVENTS)
        session.key_burst(taps)
        self.assertTrue(session.running(), "the program ended during the storm")
        self.assertEqual(session.windows(), [window], "the storm closed or re-created the window")

        # While Right is held the spin changes on every frame, so two pictures some frames apart
        # differ as soon as the program draws again, whatever speeds the storm left.
        session.key_down("Right")
        try:
            self.assert_keeps_changing(window, "after-storm")
        finally:
            session.key_up("Right")
        latest = self.shots["after-storm-later"]
        cube, background = sum(latest.mean(*MIDDLE)), sum(latest.mean(*CORNER))
        self.assertGreater(cube, CUBE_AT_LEAST, "the middle of the window does not show the cube")
        self.assertLess(background, BACKGROUND_AT_MOST, "the corner of the window is not the black background")

        self.end_with_escape(window)


load_tests = over_platforms(KeyStormStory)

if __name__ == "__main__":
    run_stories()
