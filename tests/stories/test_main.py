"""The main story: the window, the texture at rest, the light, the arrows, F1 starting unlit and keeping
the cube's angle, speed and picture, and Escape, on every platform."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cube import CHANGED, CLIENT, LIGHT_SHOWS, LIT_RATIO, SAME, STILL_SWAPS, brightness, front_face_problem  # noqa: E402
from picture import read_tga  # noqa: E402
from process import wait_until  # noqa: E402
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

# Holding an arrow adds a step of 0.001 degrees a frame to the speed on every pass, and every frame
# turns the cube by the speed, however fast the machine draws: held for this many frames, Right
# gives 0.04 degrees a frame. The cube then spins until its picture differs from the one at rest
# by AWAY_FROM_REST, some ten degrees.
SLOW_HELD_SWAPS = 40
AWAY_FROM_REST = 6.0


class MainStory(StoryCase):
    def recreate(self, window, name):
        """F1, held until the new window stands and has the focus, so that its release goes there:
        the old window goes, the new one has the client area and draws. Returns the new window,
        and the pictures just before F1 and at the new window's first frame: the program is
        stopped for each, so that hardly a frame lies between them."""
        session = self.session
        windows_drawn = session.frame_windows()
        session.pause()
        before = self.shot(window, f"{name}-before")
        session.key_down("F1")
        session.resume()
        try:
            new_window = session.wait_for_window(other_than=(window,))
            wait_until(lambda: session.frame_windows() > windows_drawn, f"{name}: the new window's first frame",
                       step=0.001, seen=lambda: f"frames from {session.frame_windows()} windows, "
                                                f"{windows_drawn} before F1")
            session.pause()
            after = self.shot(new_window, f"{name}-after")
            session.resume()
            session.focus(new_window)
        finally:
            session.resume()
            session.key_up("F1")
        self.assertNotEqual(new_window, window)
        self.assertEqual(session.client_size(new_window), CLIENT, f"{name}: the new window's client area")
        self.assertEqual(session.title(new_window), "VELTA", f"{name}: the new window's caption")
        wait_until(lambda: window not in session.windows(), f"{name}: F1 left the old window standing",
                   seen=lambda: f"the windows {session.windows()}")
        return new_window, before, after

    def test_window_texture_light_arrows_recreation_and_escape(self):
        session = self.open_session()
        session.start()
        window = session.wait_for_window()
        self.assertEqual(session.title(window), "VELTA")
        self.assertEqual(session.client_size(window), CLIENT)
        session.focus(window)

        # The program starts unlit, at rest, showing its texture on the front face.
        texture = read_tga(os.environ["VELTA_TEXTURE"])
        rest = self.still_shot(window, "rest")
        self.assert_no_problem(front_face_problem(rest, texture), "at rest")
        self.assertLess(self.still_shot(window, "rest-again").difference(rest), SAME,
                        "the cube moves although no key was pressed")

        # The light changes the face's brightness at once; L is held until it shows.
        self.press("l", lambda: abs(brightness(session.screenshot(window)) / brightness(rest) - 1) > LIGHT_SHOWS,
                   "the light coming on")
        lit = self.still_shot(window, "lit")
        ratio = brightness(lit) / brightness(rest)
        self.assertTrue(LIT_RATIO[0] < ratio < LIT_RATIO[1], f"lighting changed the face's brightness by {ratio:.3f}")

        # F1 with the light on: the new window starts unlit, at rest and showing the texture. The
        # switch keeps its state, so the next L switches the light off and changes nothing, and the
        # one after lights the cube again.
        window, _, _ = self.recreate(window, "F1-lit")
        recreated = self.still_shot(window, "recreated-lit")
        self.assert_no_problem(front_face_problem(recreated, texture), "after F1")
        self.assertLess(recreated.difference(rest), SAME, "after F1 the cube is not as it was at rest, unlit")
        self.assertLess(self.still_shot(window, "recreated-again").difference(recreated), SAME,
                        "the cube moves after F1 although no key was pressed")
        self.press("l", lambda: session.wait_frames(STILL_SWAPS), "L held after F1")
        self.assertLess(self.still_shot(window, "first-l-after-F1").difference(rest), SAME,
                        "the first L after F1 lit the cube, although the switch was on")
        self.press("l", lambda: abs(brightness(session.screenshot(window)) / brightness(rest) - 1) > LIGHT_SHOWS,
                   "the light coming on after F1")
        self.assertLess(self.still_shot(window, "lit-after-F1").difference(lit), SAME,
                        "the light after F1 differs from the light before it")
        self.press("l", lambda: session.screenshot(window).difference(rest) < SAME, "the light going off")
        self.assertLess(self.still_shot(window, "unlit").difference(rest), SAME, "L switched the light on again")

        # A short hold gives a slow spin: between the last frame before F1 and the one the
        # program is stopped at after it (tens of frames on a fast machine) the cube turns by a
        # degree or two, while it stands well away from rest.
        self.press("Right", lambda: session.wait_frames(SLOW_HELD_SWAPS), "Right held")
        self.wait_for_picture(window, "spinning", lambda image: None if image.difference(rest) > AWAY_FROM_REST
                              else f"differs from the cube at rest by {image.difference(rest):.2f} only")
        self.assert_keeps_changing(window, "spinning")

        # Spinning, F1 keeps the cube's angle: the new window's first frame lies near the old
        # window's last, not near the cube at rest. And it keeps the speed.
        window, before, after = self.recreate(window, "F1-spinning")
        self.assertGreater(before.difference(rest), CHANGED, "before F1 the cube looks as at rest")
        kept, lost = after.difference(before), after.difference(rest)
        self.assertLess(kept, lost / 2, f"the cube lost its angle across F1: its first frame differs from the "
                                        f"last before F1 by {kept:.2f}, from the cube at rest by {lost:.2f}")
        self.assert_keeps_changing(window, "recreated-spinning")

        self.end_with_escape(window)


load_tests = over_platforms(MainStory)

if __name__ == "__main__":
    run_stories()
