"""The whole program on a real compositor, a private headless weston, driven by key presses through
weston's keyboard path, with screenshots from weston's screenshooter."""

import shutil
import unittest

from westonsession import Weston, program_env, wayland_env
from xsession import (CLIENT, HELD_SWAPS, TURN_SWAPS, ProgramTestCase, brightness, front_face_problem, read_tga,
                      reports, wait_until)


def blank_problem(image):
    """None once the picture holds more than one colour: its window has drawn itself."""
    return None if image.rgb != image.rgb[:3] * (len(image.rgb) // 3) else "nothing drawn yet"


class WaylandProgramTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        # Without repeats a key held until its effect shows is one press.
        self.weston = Weston(key_repeat=False)
        self.addCleanup(self.weston.close)

    def start(self, with_texture=True):
        return self.start_program(program_env(self.weston.env), with_texture, count_swaps=True)

    def wait_for_program_window(self, process, other_than=()):
        """The program's window, none of the ones given, once it has the keyboard focus."""
        window = self.weston.wait_for_focused_window("VELTA", other_than, process)
        self.assertEqual((window.width, window.height), CLIENT, f"client area of {window}")
        return window

    def test_window_texture_keys_and_recreation(self):
        weston = self.weston
        process = self.start()
        window = self.wait_for_program_window(process)

        texture = read_tga(self.TEXTURE)
        rest = self.wait_for_picture(weston, window, "rest", lambda image: front_face_problem(image, texture))
        self.assertLess(self.still_shot(weston, window, "rest-again").difference(rest), 0.5,
                        "the cube moves although no key was pressed")

        # The light changes the face's brightness at once; L is held until it shows.
        self.press(weston, "l", lambda: abs(brightness(weston.screenshot(window)) / brightness(rest) - 1) > 0.02,
                   "the light coming on")
        lit = self.still_shot(weston, window, "lit")
        ratio = brightness(lit) / brightness(rest)
        self.assertTrue(0.90 < ratio < 0.97, f"lighting changed the face's brightness by {ratio:.3f}")
        self.press(weston, "l", lambda: weston.screenshot(window).difference(rest) < 0.5, "the light going off")
        self.assertLess(self.still_shot(weston, window, "unlit").difference(rest), 0.5,
                        "L switched the light on again")

        self.press(weston, "Right", lambda: self.swaps.wait(HELD_SWAPS), "Right held")
        self.swaps.wait(TURN_SWAPS)
        spinning = self.still_shot(weston, window, "spinning")
        later = self.still_shot(weston, window, "spinning-later")
        self.assertGreater(spinning.difference(rest), 1.5, "holding Right did not turn the cube")
        self.assertGreater(later.difference(spinning), 1.5, "the cube stopped after Right was released")

        for press in (1, 2):
            # F1 stays down until the new window has the focus, so that its release goes there.
            new_window = self.press(weston, "F1", lambda: self.wait_for_program_window(process, other_than=(window,)),
                                    f"a new window after F1 ({press})")
            self.assertEqual([w.serial for w in weston.find_windows("VELTA")], [new_window.serial],
                             f"F1 ({press}) left the old window standing")
            window = new_window
            wait_until(lambda: self.swaps.windows() >= press + 1, f"the first frame of the window after F1 ({press})")
            recreated = self.still_shot(weston, window, f"recreated-{press}")
            recreated_later = self.still_shot(weston, window, f"recreated-{press}-later")
            self.assertGreater(recreated_later.difference(recreated), 1.5,
                               f"the cube stopped turning after F1 ({press})")

        status, stderr = self.press_to_end(weston, "Escape", process)
        self.assertEqual(status, 0)
        self.assertEqual(stderr, "", "standard error is not clean")

    def test_close_request_ends_program(self):
        process = self.start()
        window = self.wait_for_program_window(process)
        self.swaps.wait(1, "first frame")
        self.weston.request_close(window)
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(stderr, "", "standard error is not clean")

    def test_missing_texture_reports_once(self):
        process = self.start(with_texture=False)
        if shutil.which("zenity", path=self.weston.env.get("PATH")):
            dialog = self.weston.wait_for_window("ERROR", process=process)
            self.assertEqual(self.weston.find_windows("VELTA"), [],
                             "the window was not torn down before the report")
            self.weston.wait_for_focus(dialog, process=process)
            self.wait_for_picture(self.weston, dialog, "dialog", blank_problem)
            self.assertIsNone(process.poll(), "the program ended before the box was dismissed")
            self.press(self.weston, "Return", lambda: not self.weston.find_windows("ERROR"), "the box dismissed")
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), ["ERROR: Initialization Failed."])


class NoCompositorTest(ProgramTestCase):
    def test_no_compositor_reports_window_creation_error(self):
        # A runtime folder of its own with no compositor's socket in it, and no X display.
        process = self.start_program(program_env(wayland_env(self.folder)), with_texture=True)
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), ["ERROR: Window Creation Error."])


if __name__ == "__main__":
    unittest.main(verbosity=2)
