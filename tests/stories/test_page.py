"""What only the page does: the end it shows and the reload that starts VELTA again, the missing
texture's alert with its console line, a hidden page standing for a minimised window, a lost
WebGL context coming back as F1 brings a window back, F1 kept from the browser, a picture of
one's own given to the page, and nothing fetched from outside the page's folder."""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cube import CHANGED, LIT_RATIO, SAME, brightness, front_face_problem, quadrant_mismatches  # noqa: E402
from picture import SIZE, Image, quadrant_colour, read_tga  # noqa: E402
from process import wait_until  # noqa: E402
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

ENDED_TEXT = "VELTA has ended."
# How long a hidden page is watched with a key held: more than the second by which the browser
# spaces a hidden page's turns, and a hundred display frames had it gone on drawing.
HIDDEN_WATCH = 2
# Frames Right is held for after a lost context: enough for a spin that shows between two pictures.
HELD_SWAPS = 100


class PageStory(StoryCase):
    def start_at_rest(self):
        session = self.open_session("page")
        session.start()
        window = session.wait_for_window()
        session.focus(window)
        texture = read_tga(os.environ["VELTA_TEXTURE"])
        rest = self.wait_for_picture(window, "rest", lambda image: front_face_problem(image, texture))
        return session, window, texture, rest

    def assert_only_own_folder_fetched(self):
        folder = self.session.page_folder_url()
        outside = [url for url in self.session.fetched() if not url.startswith(folder)]
        self.assertEqual(outside, [], f"the page fetched from outside {folder}")

    def test_escape_shows_the_end_and_a_reload_starts_again(self):
        session, window, _, _ = self.start_at_rest()
        self.end_with_escape(window)
        self.assertEqual(session.windows(), [], "the canvas stays after the end")
        self.assertEqual(session.ended_text(), ENDED_TEXT)
        self.assert_only_own_folder_fetched()

        session.browser.call("Page.reload")
        window = session.wait_for_window()
        self.assertIsNone(session.ended_text(), "the reloaded page still says VELTA has ended")
        session.wait_frames(2, "frames after the reload")
        self.end_with_escape(window)

    def test_missing_texture_alerts_then_ends(self):
        session = self.open_session("page")
        session.start(texture=None)
        wait_until(lambda: session.message_boxes(), "the alert for the missing texture")
        session.dismiss_message_box()
        status = self.finish()
        self.assert_clean_end(status, boxes=["ERROR: Initialization Failed."], what="the missing texture")
        self.assertIn("ERROR: Initialization Failed.", session.stderr_text().splitlines(),
                      "the alert's line on the console")
        self.assertEqual(session.windows(), [])
        self.assertEqual(session.ended_text(), ENDED_TEXT)

    def watch_hidden(self, key, frames):
        """Holds the key on the hidden page for a while: the page draws nothing and the program runs on."""
        session = self.session
        session.key_down(key)
        try:
            deadline = time.monotonic() + HIDDEN_WATCH
            while time.monotonic() < deadline:
                self.assertEqual(session.frames(), frames, f"the hidden page draws, {key} held")
                self.assertTrue(session.running(), f"the program ended on the hidden page, {key} held")
                time.sleep(0.05)
        finally:
            session.key_up(key)

    def test_hidden_page_draws_nothing_and_escape_waits(self):
        session, window, _, rest = self.start_at_rest()
        session.minimise(window)
        # Not a frame from the moment the page was hidden: the one under way then ends, and the
        # program, minimised, draws no other.
        hidden_frames = session.frames_when_hidden()
        self.watch_hidden("Escape", hidden_frames)
        # A key pressed on the hidden page still reaches the program.
        self.watch_hidden("l", hidden_frames)

        session.restore(window)
        session.wait_frames(10, "frames once the page shows again")
        ratio = brightness(self.still_shot(window, "shown-again")) / brightness(rest)
        self.assertTrue(LIT_RATIO[0] < ratio < LIT_RATIO[1],
                        f"L on the hidden page did not light the cube: brightness ratio {ratio:.3f}")
        self.end_with_escape(window)

    def test_lost_context_comes_back_as_after_f1(self):
        session, window, texture, rest = self.start_at_rest()
        windows_drawn = session.frame_windows()
        session.lose_context(window)
        new_window = session.wait_for_window(other_than=(window,))
        wait_until(lambda: session.frame_windows() > windows_drawn, "the new canvas's first frame")
        back = self.wait_for_picture(new_window, "back", lambda image: front_face_problem(image, texture))
        self.assertLess(back.difference(rest), SAME, "the cube lost its angle or its texture with the context")
        self.assertNotIn(window, session.windows(), "the canvas of the lost context stays")

        # And again: each loss is answered, however many came before.
        session.lose_context(new_window)
        third_window = session.wait_for_window(other_than=(window, new_window))
        back_again = self.wait_for_picture(third_window, "back-again",
                                           lambda image: front_face_problem(image, texture))
        self.assertLess(back_again.difference(rest), SAME, "the second loss changed the cube")
        new_window = third_window

        # The program goes on as before: the arrows still turn the cube on the new context.
        session.focus(new_window)
        self.press("Right", lambda: session.wait_frames(HELD_SWAPS), "Right held")
        self.assert_keeps_changing(new_window, "turning-after-loss")
        self.end_with_escape(new_window)

    def test_f1_is_kept_from_the_browser(self):
        session, window, _, _ = self.start_at_rest()
        # Heard after the program's own listener, which comes first.
        session.browser.evaluate("window.addEventListener('keydown', e => {"
                                 " if (e.code === 'F1') window.f1Kept = e.defaultPrevented; }), true")
        self.press("F1", lambda: session.wait_for_window(other_than=(window,)), "a new canvas on F1")
        self.assertIs(session.browser.evaluate("window.f1Kept"), True, "F1 went on to the browser")
        self.end_with_escape(session.wait_for_window())

    def test_a_given_picture_restarts_the_program_with_it(self):
        session, window, _, rest = self.start_at_rest()
        folder = tempfile.mkdtemp(prefix="velta-picture-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        png = os.path.join(folder, "quadrants.png")
        quadrants = bytes(value for y in range(SIZE) for x in range(SIZE) for value in quadrant_colour(x, y))
        Image(SIZE, SIZE, quadrants).save_png(png)
        session.give_picture(png)
        new_window = session.wait_for_window(other_than=(window,))
        shown = self.wait_for_picture(new_window, "given-picture",
                                      lambda image: "\n".join(quadrant_mismatches(image)) or None)
        self.assertGreater(shown.difference(rest), CHANGED, "the cube still shows the old texture")
        self.assertEqual(session.message_boxes(), [], "the restart showed a message box")
        self.assert_only_own_folder_fetched()
        self.end_with_escape(new_window)


load_tests = over_platforms(PageStory)

if __name__ == "__main__":
    run_stories()
