"""The platform's close request ends the program with status 0: WM_DELETE_WINDOW on X, xdg_toplevel's
close on Wayland; and under a window manager the manager's own close."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402


class CloseStory(StoryCase):
    def test_close_request_ends_program(self):
        session = self.open_session()
        session.start()
        window = session.wait_for_window()
        session.wait_frames(1, "first frame")
        session.request_close(window)
        self.assert_clean_end(self.finish(), what="the close request")

    def test_window_managers_close_ends_program(self):
        session = self.open_session("wm_close")
        session.start()
        window = self.window_at_focus()
        session.wait_frames(1, "first frame")
        session.manager_close(window)
        self.assert_clean_end(self.finish(), what="the window manager's close")
        self.assertEqual(session.windows(), [], "a window is left after the close")


load_tests = over_platforms(CloseStory)

if __name__ == "__main__":
    run_stories()
