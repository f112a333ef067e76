"""The whole program in a real X server, driven by real key events, with screenshots read back."""

import os
import subprocess
import time
import unittest

from xsession import ProgramTestCase, XServer, read_tga, reports, texture_misses

SEND_CLOSE = os.environ["VELTA_SEND_CLOSE"]

CLIENT = (640, 480)


class ProgramTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.x = XServer()
        self.addCleanup(self.x.close)

    def start(self, with_texture=True, env=None):
        return self.start_program(env or self.x.env, with_texture)

    def shot(self, name, window, settle=0.3):
        time.sleep(settle)
        image = self.x.screenshot(window)
        self.shots[name] = image
        return image

    def assert_front_face_shows_texture(self, image):
        misses = texture_misses(image, read_tga(self.TEXTURE))
        self.assertFalse(misses, "front face does not show the texture:\n" + "\n".join(misses))

    def test_window_texture_keys_and_recreation(self):
        process = self.start()
        window = self.x.wait_for_window("VELTA")
        self.assertEqual(self.x.window_name(window), "VELTA")
        self.assertEqual(self.x.geometry(window), CLIENT)

        rest = self.shot("rest", window, settle=0.5)
        self.assert_front_face_shows_texture(rest)
        self.assertLess(self.shot("rest-again", window).difference(rest), 0.5,
                        "the cube moves although no key was pressed")

        centre = (256, 176, 384, 304)
        self.x.tap("l")
        lit = self.shot("lit", window)
        ratio = sum(lit.mean(*centre)) / sum(rest.mean(*centre))
        # Light 1 sits 2 units behind the eye: ambient 0.5 * 0.2 plus the global 0.2 * 0.2 plus
        # diffuse 0.8 head-on gives about 0.94 of the unlit texture in the middle of the face.
        self.assertTrue(0.90 < ratio < 0.97, f"lighting changed the face's brightness by {ratio:.3f}")
        self.x.tap("l")
        self.assertLess(self.shot("unlit", window).difference(rest), 0.5, "L did not switch the light off")

        self.x.hold("Right", 0.3)
        spinning = self.shot("spinning", window)
        later = self.shot("spinning-later", window)
        self.assertGreater(spinning.difference(rest), 1.5, "holding Right did not turn the cube")
        self.assertGreater(later.difference(spinning), 1.5, "the cube stopped after Right was released")

        self.x.tap("F1")
        new_window = self.x.wait_for_window("VELTA", other_than=(window,))
        self.assertNotIn(window, self.x.find_windows("VELTA"), "F1 left the old window standing")
        self.assertEqual(self.x.geometry(new_window), CLIENT)
        recreated = self.shot("recreated", new_window)
        recreated_later = self.shot("recreated-later", new_window)
        self.assertGreater(recreated.difference(rest), 1.5, "the cube lost its angle across F1")
        self.assertGreater(recreated_later.difference(recreated), 1.5, "the cube lost its speed across F1")

        self.x.tap("Escape")
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), [], "the program reported something")

    def test_close_request_ends_program(self):
        process = self.start()
        window = self.x.wait_for_window("VELTA")
        self.shot("before-close", window)
        subprocess.run([SEND_CLOSE, str(window)], env=self.x.env, check=True, timeout=10)
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), [])

    def test_missing_texture_reports_once(self):
        process = self.start(with_texture=False)
        dialog = self.x.wait_for_window("ERROR")
        self.assertEqual(self.x.find_windows("VELTA"), [], "the window was not torn down before the report")
        self.shot("dialog", dialog, settle=0.2)
        self.assertIsNone(process.poll(), "the program ended before the box was dismissed")
        self.x.run("xdotool", "windowfocus", "--sync", str(dialog))
        self.x.run("xdotool", "key", "Return")
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), ["ERROR: Initialization Failed."])

    def test_no_display_reports_window_creation_error(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        process = self.start(env=env)
        status, stderr = self.finish(process)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), ["ERROR: Window Creation Error."])


if __name__ == "__main__":
    unittest.main(verbosity=2)
