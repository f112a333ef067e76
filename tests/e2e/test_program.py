"""The whole program in a real X server, driven by real key events, with screenshots read back."""

import os
import subprocess
import unittest

from xsession import (CLIENT, HELD_SWAPS, TURN_SWAPS, ProgramTestCase, XServer, brightness, front_face_problem,
                      read_tga, reports, wait_until, without_display)

SEND_CLOSE = os.environ["VELTA_SEND_CLOSE"]


class ProgramTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        # Without auto-repeat a key held until its effect shows is one press.
        self.x = XServer(key_repeat=False)
        self.addCleanup(self.x.close)

    def start(self, with_texture=True, env=None):
        return self.start_program(env or self.x.env, with_texture, count_swaps=True)

    def test_window_texture_keys_and_recreation(self):
        process = self.start()
        window = self.x.wait_for_window("VELTA")
        self.assertEqual(self.x.window_name(window), "VELTA")
        self.assertEqual(self.x.geometry(window), CLIENT)
        self.x.wait_for_focus(window)

        texture = read_tga(self.TEXTURE)
        rest = self.wait_for_picture(self.x, window, "rest", lambda image: front_face_problem(image, texture))
        self.assertLess(self.still_shot(self.x, window, "rest-again").difference(rest), 0.5,
                        "the cube moves although no key was pressed")

        # The light changes the face's brightness at once; L is held until it shows.
        self.press(self.x, "l", lambda: abs(brightness(self.x.screenshot(window)) / brightness(rest) - 1) > 0.02,
                   "the light coming on")
        lit = self.still_shot(self.x, window, "lit")
        ratio = brightness(lit) / brightness(rest)
        # Light 1 sits 2 units behind the eye: ambient 0.5 * 0.2 plus the global 0.2 * 0.2 plus
        # diffuse 0.8 head-on gives about 0.94 of the unlit texture in the middle of the face.
        self.assertTrue(0.90 < ratio < 0.97, f"lighting changed the face's brightness by {ratio:.3f}")
        self.press(self.x, "l", lambda: self.x.screenshot(window).difference(rest) < 0.5, "the light going off")
        self.assertLess(self.still_shot(self.x, window, "unlit").difference(rest), 0.5, "L switched the light on again")

        self.press(self.x, "Right", lambda: self.swaps.wait(HELD_SWAPS), "Right held")
        self.swaps.wait(TURN_SWAPS)
        spinning = self.still_shot(self.x, window, "spinning")
        later = self.still_shot(self.x, window, "spinning-later")
        self.assertGreater(spinning.difference(rest), 1.5, "holding Right did not turn the cube")
        self.assertGreater(later.difference(spinning), 1.5, "the cube stopped after Right was released")

        # F1 stays down until the new window stands, or its release could come before the pass.
        new_window = self.press(self.x, "F1", lambda: self.x.wait_for_window("VELTA", other_than=(window,)),
                                "a new window")
        self.assertNotIn(window, self.x.find_windows("VELTA"), "F1 left the old window standing")
        self.assertEqual(self.x.geometry(new_window), CLIENT)
        wait_until(lambda: self.swaps.windows() >= 2, "the new window's first frame")
        self.x.wait_for_focus(new_window)
        recreated = self.still_shot(self.x, new_window, "recreated")
        recreated_later = self.still_shot(self.x, new_window, "recreated-later")
        self.assertGreater(recreated.difference(rest), 1.5, "the cube lost its angle across F1")
        self.assertGreater(recreated_later.difference(recreated), 1.5, "the cube lost its speed across F1")

        status, stderr = self.press_to_end(self.x, "Escape", process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), [], "the program reported something")

    def test_close_request_ends_program(self):
        process = self.start()
        window = self.x.wait_for_window("VELTA")
        self.swaps.wait(1)
        subprocess.run([SEND_CLOSE, str(window)], env=self.x.env, check=True, timeout=10)
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), [])

    def test_missing_texture_reports_once(self):
        process = self.start(with_texture=False)
        dialog = self.x.wait_for_window("ERROR")
        self.assertEqual(self.x.find_windows("VELTA"), [], "the window was not torn down before the report")
        self.shots["dialog"] = self.x.screenshot(dialog)
        self.assertIsNone(process.poll(), "the program ended before the box was dismissed")
        self.x.run("xdotool", "windowfocus", "--sync", str(dialog))
        self.x.run("xdotool", "key", "Return")
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), ["ERROR: Initialization Failed."])

    def test_no_display_reports_window_creation_error(self):
        process = self.start(env=without_display())
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), ["ERROR: Window Creation Error."])


if __name__ == "__main__":
    unittest.main(verbosity=2)
