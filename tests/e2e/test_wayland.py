"""The whole program on a real compositor, a private headless weston, driven by key presses through
weston's keyboard path, with screenshots from weston's screenshooter."""

import os
import shutil
import time
import unittest

from westonsession import Weston, program_env, wayland_env
from xsession import CLIENT, ProgramTestCase, reports


class WaylandProgramTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.weston = Weston()
        self.addCleanup(self.weston.close)

    def start(self, with_texture=True):
        return self.start_program(program_env(self.weston.env), with_texture)

    def shot(self, name, window, settle=0.3):
        time.sleep(settle)
        image = self.weston.screenshot(window)
        self.shots[name] = image
        return image

    def wait_for_program_window(self, process, other_than=()):
        window = self.weston.wait_for_window("VELTA", other_than=other_than, process=process)
        self.assertEqual((window.width, window.height), CLIENT, f"client area of {window}")
        self.weston.wait_for_focus(window, process=process)
        return window

    def test_window_texture_keys_and_recreation(self):
        process = self.start()
        window = self.wait_for_program_window(process)

        rest = self.shot("rest", window, settle=0.5)
        self.assert_front_face_shows_texture(rest)
        self.assertLess(self.shot("rest-again", window).difference(rest), 0.5,
                        "the cube moves although no key was pressed")

        centre = (256, 176, 384, 304)
        self.weston.tap("l")
        lit = self.shot("lit", window)
        ratio = sum(lit.mean(*centre)) / sum(rest.mean(*centre))
        self.assertTrue(0.90 < ratio < 0.97, f"lighting changed the face's brightness by {ratio:.3f}")
        self.weston.tap("l")
        self.assertLess(self.shot("unlit", window).difference(rest), 0.5, "L did not switch the light off")

        self.weston.hold("Right", 0.3)
        spinning = self.shot("spinning", window)
        self.assertGreater(spinning.difference(rest), 1.5, "holding Right did not turn the cube")

        for press in (1, 2):
            self.weston.tap("F1")
            new_window = self.wait_for_program_window(process, other_than=(window,))
            self.assertEqual([w.serial for w in self.weston.find_windows("VELTA")], [new_window.serial],
                             f"F1 ({press}) left the old window standing")
            window = new_window
            recreated = self.shot(f"recreated-{press}", window)
            recreated_later = self.shot(f"recreated-{press}-later", window)
            self.assertGreater(recreated_later.difference(recreated), 1.5,
                               f"the cube stopped turning after F1 ({press})")

        self.weston.tap("Escape")
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(stderr, "", "standard error is not clean")

    def test_close_request_ends_program(self):
        process = self.start()
        window = self.wait_for_program_window(process)
        self.shot("before-close", window)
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
            self.weston.wait_for_focus(dialog)
            self.shot("dialog", dialog, settle=0.2)
            self.assertIsNone(process.poll(), "the program ended before the box was dismissed")
            self.weston.tap("Return")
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
