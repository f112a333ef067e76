"""On a display that offers no input device at all (a compositor without a seat, as a display-only
session has) the program's windowing library cannot start, and the program must not crash there:
it says it could not make its window, as with no display, and ends with status 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402


class SeatlessStory(StoryCase):
    def test_display_without_input_reports_window_creation_error(self):
        session = self.open_session("seatless")
        session.display_without_input()
        session.start()
        self.assert_clean_end(self.finish(), ["ERROR: Window Creation Error."], "a display without input")
        self.assertEqual(session.windows(), [], "a window stands after the program's end")


load_tests = over_platforms(SeatlessStory)

if __name__ == "__main__":
    run_stories()
