"""Key messages another program posts to the window: codes past the key table change nothing, and
a posted Escape ends the program like a pressed one."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cube import LIGHT_SHOWS, LIT_RATIO, SAME, brightness  # noqa: E402
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

# Codes that a program keeping only the low byte would take for Escape, F1, Right or L.
PAST_THE_TABLE = ("256", "0x11B", "0x170", "0x127", "0x14C", "0x1FF", "0xFFFF", "0x1001B", "0xFFFFFFFF")


class PostedKeyStory(StoryCase):
    def test_key_codes_past_the_table_change_nothing(self):
        session = self.open_session("posted_keys")
        session.start()
        window = self.window_at_focus()
        rest = self.still_shot(window, "rest")
        # Posted as keys going down and never coming up.
        session.post_keys("down", *PAST_THE_TABLE)
        self.assertLess(self.still_shot(window, "after-codes").difference(rest), SAME,
                        "a key code past the table moved the cube")
        # Real input comes after every posted message: once L shows, all of them have been taken.
        self.press("l", lambda: brightness(session.screenshot(window)) < (1 - LIGHT_SHOWS) * brightness(rest),
                   "the light coming on")
        lit = self.still_shot(window, "lit")
        ratio = brightness(lit) / brightness(rest)
        self.assertTrue(LIT_RATIO[0] < ratio < LIT_RATIO[1], f"L changed the face's brightness by {ratio:.3f}")
        self.assertLess(self.still_shot(window, "lit-still").difference(lit), SAME, "the lit cube moves")
        self.assertTrue(session.running(), "a key code past the table ended the program")
        self.assertEqual(session.windows(), [window], "a key code past the table re-created the window")

        session.post_keys("down", "27")
        self.assert_clean_end(self.finish(), what="a posted Escape")


load_tests = over_platforms(PostedKeyStory)

if __name__ == "__main__":
    run_stories()
