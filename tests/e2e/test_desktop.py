"""The program under a real window manager on a real X server, used the way people use a desktop:
minimised and restored, left for another program, closed from the manager and resized by it.

The manager is icewm. When icewm minimises a window it marks it iconic before it moves the focus
away, so the program gets Win32's minimised activation (the high word set) and stops drawing.
openbox, fluxbox and jwm move the focus first, and Win32 as Wine runs it then reports a plain
deactivation: a program there would go on drawing while minimised."""

import os
import shutil
import subprocess
import tempfile
import unittest

from xsession import STILL_SWAPS, ProgramTestCase, XServer, cpu_seconds, reports, wait_until

SEND_CLOSE = os.environ["VELTA_SEND_CLOSE"]

CLIENT = (640, 480)
# Wider in proportion than 640x480, so that a projection kept at 4:3 would show.
LARGER = (900, 500)
# Processor time the program spends in idle passes while minimised before a check that it drew
# nothing: many thousands of passes, however slow the machine.
IDLE_CPU_SECONDS = 0.3
# A pixel of the cube rather than of the black background.
LIT_PIXEL = 30
# At rest the front face lies 5 units from the eye under a 45-degree field of view: its edge of 2
# covers this share of the client area's height, whatever the height.
FACE_SHARE = 2 / (2 * 5 * 0.41421356)


def cube_box(image):
    """The smallest rectangle holding every pixel brighter than the background."""
    rows = [y for y in range(image.height) if any(sum(image.pixel(x, y)) > LIT_PIXEL
                                                  for x in range(0, image.width, 4))]
    columns = [x for x in range(image.width) if any(sum(image.pixel(x, y)) > LIT_PIXEL
                                                    for y in range(0, image.height, 4))]
    if not rows or not columns:
        return None
    return columns[0], rows[0], columns[-1] + 1, rows[-1] + 1


class DesktopTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        # Without auto-repeat a key held until its effect shows is one press.
        self.x = XServer(key_repeat=False)
        self.addCleanup(self.x.close)
        home = tempfile.mkdtemp(prefix="velta-icewm-")
        self.addCleanup(shutil.rmtree, home, True)
        manager = self.x.start_window_manager(home)
        self.addCleanup(lambda: (manager.kill(), manager.wait()))

    def start(self):
        """The program, once its window has the focus and shows the cube at rest."""
        process = self.start_program(self.x.env, count_swaps=True)
        window = self.x.wait_for_window("VELTA")
        self.x.wait_for_focus(window)
        self.swaps.wait(1, "first frame")
        return process, window

    def wait_for_cpu(self, process, seconds):
        start = cpu_seconds(process.pid)
        wait_until(lambda: cpu_seconds(process.pid) >= start + seconds, f"{seconds} s of the program's time")

    def wait_for_drawing_to_stop(self, process):
        def stopped():
            before = self.swaps.count()
            self.wait_for_cpu(process, IDLE_CPU_SECONDS)
            return self.swaps.count() == before
        wait_until(stopped, "the minimised program to stop drawing")

    def assert_cube_centred_and_square(self, image, size):
        box = cube_box(image)
        self.assertIsNotNone(box, f"no cube in the {size[0]}x{size[1]} picture")
        left, top, right, bottom = box
        face = FACE_SHARE * size[1]
        observed = f"cube from ({left},{top}) to ({right},{bottom}) in {size[0]}x{size[1]}"
        self.assertLess(abs((left + right) / 2 - size[0] / 2), 3, f"{observed}: not centred across")
        self.assertLess(abs((top + bottom) / 2 - size[1] / 2), 3, f"{observed}: not centred down")
        self.assertLess(abs((right - left) - face), 4, f"{observed}: {right - left} wide, expected {face:.0f}")
        self.assertLess(abs((bottom - top) - face), 4, f"{observed}: {bottom - top} high, expected {face:.0f}")

    def test_minimised_program_stops_drawing_keeps_applying_held_keys_and_ignores_escape(self):
        process, window = self.start()
        rest = self.still_shot(self.x, window, "rest")
        self.assertLess(self.still_shot(self.x, window, "rest-again").difference(rest), 0.5, "the cube moves by itself")

        # Right goes down and the window is minimised in one go, so that nearly every pass with
        # Right held is an idle pass of the minimised program.
        self.x.run("xdotool", "keydown", "Right", "windowminimize", str(window))
        wait_until(lambda: self.x.window_state(window) == "Iconic", "icewm marking the window iconic")
        self.wait_for_drawing_to_stop(process)
        swaps = self.swaps.count()
        # The focus has left the window: the release of Right goes elsewhere and Right stays
        # down for the program, as Win32 sends it no key-up. Escape, pressed as a user would,
        # must not end the program either.
        self.x.key_up("Right")
        self.x.key_down("Escape")
        self.wait_for_cpu(process, IDLE_CPU_SECONDS)
        self.x.key_up("Escape")
        self.wait_for_cpu(process, IDLE_CPU_SECONDS)
        self.assertIsNone(process.poll(), "Escape ended the minimised program")
        self.assertEqual(self.swaps.count(), swaps, "the program drew while minimised")

        self.x.run("xdotool", "windowactivate", "--sync", str(window), "key", "Right")
        wait_until(lambda: self.x.window_state(window) == "Normal", "the window restored")
        self.swaps.wait(1, "frames after restoring")
        self.assertEqual(self.x.geometry(window), CLIENT)
        spinning = self.still_shot(self.x, window, "restored")
        later = self.still_shot(self.x, window, "restored-later")
        self.assertGreater(later.difference(spinning), 1.5, "the speed built up while minimised does not show")

        status, stderr = self.press_to_end(self.x, "Escape", process)
        self.assertEqual((status, reports(stderr)), (0, []))

    def test_program_goes_on_drawing_while_another_client_has_the_focus(self):
        process, window = self.start()
        other = subprocess.Popen(["xmessage", "-name", "other", "another program"], env=self.x.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (other.kill(), other.wait()))
        other_window = self.x.wait_for_window("other")
        self.x.run("xdotool", "windowactivate", "--sync", str(other_window))
        self.x.wait_for_focus(other_window)
        self.swaps.wait(STILL_SWAPS, "frames while another program has the focus")
        self.assertEqual(self.x.window_state(window), "Normal")

        self.x.run("xdotool", "windowactivate", "--sync", str(window))
        self.x.wait_for_focus(window)
        status, stderr = self.press_to_end(self.x, "Escape", process)
        self.assertEqual((status, reports(stderr)), (0, []))

    def test_close_through_the_window_manager_ends_with_zero(self):
        process, window = self.start()
        subprocess.run([SEND_CLOSE, "--manager", str(window)], env=self.x.env, check=True, timeout=30)
        status, stderr = self.finish(process, timeout=60)
        self.assertEqual((status, reports(stderr)), (0, []))

    def test_projection_follows_the_managers_resize(self):
        process, window = self.start()
        rest = self.still_shot(self.x, window, "rest")
        self.assert_cube_centred_and_square(rest, CLIENT)

        for name, size in (("larger", LARGER), ("original", CLIENT)):
            self.x.run("xdotool", "windowsize", str(window), str(size[0]), str(size[1]))
            wait_until(lambda: self.x.geometry(window) == size, f"the window at {size[0]}x{size[1]}")
            picture = self.still_shot(self.x, window, name)
            self.assert_cube_centred_and_square(picture, size)
        self.assertLess(picture.difference(rest), 0.5, "back at 640x480 the picture is not the original one")

        status, stderr = self.press_to_end(self.x, "Escape", process)
        self.assertEqual((status, reports(stderr)), (0, []))


if __name__ == "__main__":
    unittest.main(verbosity=2)
