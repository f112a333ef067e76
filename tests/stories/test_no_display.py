"""With no display of any kind the program cannot make its window: it says so in a message box's
report and ends with status 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402


class NoDisplayStory(StoryCase):
    def test_no_display_reports_window_creation_error(self):
        session = self.open_session("no_display")
        session.start(display=False)
        self.assert_clean_end(self.finish(), ["ERROR: Window Creation Error."], "no display")


load_tests = over_platforms(NoDisplayStory)

if __name__ == "__main__":
    run_stories()
