"""The program through many F1 re-creations, with the arrow keys and L held across them: it ends
on Escape with status 0, without a sanitizer report and with nothing on standard error, and its
resident memory stays flat."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

RECREATIONS = 200
# The first sample is taken once this many re-creations have filled the caches of Mesa, SDL and,
# under AddressSanitizer, the allocator's quarantine (kept small by the test's ASAN_OPTIONS).
WARM_UP = 20
# Growth allowed from that sample to the end: 8 MiB over 180 re-creations is about 45 KiB each,
# less than a quarter of the 192 KiB texture that every re-creation uploads anew.
RESIDENT_MARGIN_KIB = 8 * 1024
# Held in turn, each over one re-creation, and released to the new window.
HELD_KEYS = ("Up", "Right", "l", "Down", "Left")


class SoakStory(StoryCase):
    def test_recreations_with_held_keys_end_cleanly_with_flat_memory(self):
        session = self.open_session("soak")
        session.start()
        window = self.window_at_focus()
        for count in range(1, RECREATIONS + 1):
            held = HELD_KEYS[count % len(HELD_KEYS)]
            session.key_down(held)
            # F1 stays down until the new window has the focus: a press whose release came in
            # before the next idle pass would be taken back unseen, and the release goes there.
            try:
                window = self.press("F1", lambda: self.window_at_focus(other_than=(window,)), f"re-creation {count}")
            finally:
                session.key_up(held)
            if count == WARM_UP:
                warm = session.resident_kib()
        end = session.resident_kib()

        self.end_with_escape(window)
        self.assertLess(end - warm, RESIDENT_MARGIN_KIB,
                        f"resident memory grew from {warm} KiB after {WARM_UP} re-creations to "
                        f"{end} KiB after {RECREATIONS}")


load_tests = over_platforms(SoakStory)

if __name__ == "__main__":
    run_stories()
