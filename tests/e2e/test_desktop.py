"""The program under a real window manager on a real X server, used the way people use a desktop:
minimised and restored, left for another program, closed from the manager and resized by it.

The manager is icewm. When icewm minimises a window it marks it iconic before it moves the focus
away, so the program gets Win32's minimised activation (the high word set) and stops drawing.
openbox, fluxbox and jwm move the focus first, and Win32 as Wine runs it then reports a plain
deactivation: a program there would go on drawing while minimised."""

import os
import shutil
import signal
import subprocess
import tempfile
import unittest

import wineprefix
from xsession import CLIENT, FACE_SHARE, STILL_SWAPS, ProgramTestCase, XServer, cpu_seconds, reports, wait_until

SEND_CLOSE = os.environ["VELTA_SEND_CLOSE"]
WINDOWS_PROGRAM = os.environ.get("VELTA_WINDOWS_PROGRAM", "")

# Wider in proportion than 640x480, so that a projection kept at 4:3 would show.
LARGER = (900, 500)
# Processor time the program spends in idle passes while minimised before a check that it drew
# nothing: many thousands of passes, however slow the machine.
IDLE_CPU_SECONDS = 0.3
# Rounds of minimising with an arrow held, each changing the speed, until one shows; and the
# change of the picture from one frame to one of the next few that shows it: a few times what the
# frames drawn with the arrow held could give.
SPEED_ROUNDS = 4
VISIBLE_TURN = 1.0
# A pixel of the cube rather than of the black background.
LIT_PIXEL = 30


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def cube_box(image):
    """The smallest rectangle holding every pixel brighter than the background."""
    rows = [y for y in range(image.height) if any(sum(image.pixel(x, y)) > LIT_PIXEL
                                                  for x in range(0, image.width, 4))]
    columns = [x for x in range(image.width) if any(sum(image.pixel(x, y)) > LIT_PIXEL
                                                    for y in range(0, image.height, 4))]
    if not rows or not columns:
        return None
    return columns[0], rows[0], columns[-1] + 1, rows[-1] + 1


class DesktopCase(ProgramTestCase):
    """A test with the program under icewm."""

    def setUp(self):
        super().setUp()
        # Without auto-repeat a key held until its effect shows is one press.
        self.x = XServer(key_repeat=False)
        self.addCleanup(self.x.close)
        home = tempfile.mkdtemp(prefix="velta-icewm-")
        self.addCleanup(shutil.rmtree, home, True)
        manager = self.x.start_window_manager(home)
        self.addCleanup(lambda: (manager.kill(), manager.wait()))

    def wait_for_cpu(self, process, seconds):
        start = cpu_seconds(process.pid)
        wait_until(lambda: cpu_seconds(process.pid) >= start + seconds, f"{seconds} s of the program's time")

    def cube_problem(self, image, size):
        """What is wrong with the cube at rest in a picture of this size, or None."""
        box = cube_box(image)
        if box is None:
            return f"no cube in the {size[0]}x{size[1]} picture"
        left, top, right, bottom = box
        face = FACE_SHARE * size[1]
        observed = f"cube from ({left},{top}) to ({right},{bottom}) in {size[0]}x{size[1]}"
        if abs((left + right) / 2 - size[0] / 2) >= 3 or abs((top + bottom) / 2 - size[1] / 2) >= 3:
            return f"{observed}: not centred"
        if abs((right - left) - face) >= 4 or abs((bottom - top) - face) >= 4:
            return f"{observed}: {right - left}x{bottom - top}, expected {face:.0f}x{face:.0f}"
        return None

    def assert_cube_centred_and_square(self, image, size):
        problem = self.cube_problem(image, size)
        self.assertIsNone(problem, problem)

    def end_with_escape(self, process, window):
        """Escape, once the window has the focus, ends the program cleanly."""
        self.x.wait_for_focus(window)
        status, stderr = self.press_to_end(self.x, "Escape", process)
        self.assertEqual((status, reports(stderr)), (0, []))


class DesktopTest(DesktopCase):
    def start(self):
        """The program, once its window has the focus and shows the cube at rest."""
        process = self.start_program(self.x.env, count_swaps=True)
        window = self.x.wait_for_window("VELTA")
        self.x.wait_for_focus(window)
        self.swaps.wait(1, "first frame")
        return process, window


    def wait_for_drawing_to_stop(self, process):
        def stopped():
            before = self.swaps.count()
            self.wait_for_cpu(process, IDLE_CPU_SECONDS)
            return self.swaps.count() == before
        wait_until(stopped, "the minimised program to stop drawing")

    def minimise_with_key_held(self, process, window, key, first):
        """Minimised with the arrow key held, and restored with it let go."""
        # The key goes down and the window is minimised in one go, so that nearly every pass with
        # it held is an idle pass of the minimised program.
        self.x.minimise(window, holding=key)
        self.wait_for_drawing_to_stop(process)
        swaps = self.swaps.count()
        # The focus has left the window: the release goes elsewhere and the key stays down for
        # the program, as Win32 sends it no key-up. Escape, pressed as a user would, must not
        # end the program either.
        self.x.key_up(key)
        if first:
            self.x.key_down("Escape")
            self.wait_for_cpu(process, IDLE_CPU_SECONDS)
            self.x.key_up("Escape")
        self.wait_for_cpu(process, IDLE_CPU_SECONDS)
        self.assertIsNone(process.poll(), "Escape ended the minimised program")
        self.assertEqual(self.swaps.count(), swaps, "the program drew while minimised")

        # Restored, and the key pressed and let go at once, which clears it for the program.
        self.x.run("xdotool", "windowactivate", "--sync", str(window), "key", key)
        wait_until(lambda: self.x.window_state(window) == "Normal", "the window restored")
        self.swaps.wait(1, "frames after restoring")
        self.assertEqual(self.x.geometry(window), CLIENT)

    def stop(self, process):
        os.kill(process.pid, signal.SIGSTOP)
        wait_until(lambda: process_state(process.pid) == "T", "the program stopped")

    def turns_between_frames(self, process, window, name):
        """How much the picture changes from one frame to one of the next few: the program is
        stopped for each picture and let go on only until it has drawn again."""
        self.stop(process)
        self.shots[f"{name}-first"] = first = self.x.screenshot(window)
        swaps = self.swaps.count()
        os.kill(process.pid, signal.SIGCONT)
        wait_until(lambda: self.swaps.count() > swaps, "the next frame", step=0.001)
        self.stop(process)
        self.shots[f"{name}-next"] = following = self.x.screenshot(window)
        os.kill(process.pid, signal.SIGCONT)
        return following.difference(first)

    def test_minimised_program_stops_drawing_keeps_applying_held_keys_and_ignores_escape(self):
        process, window = self.start()
        rest = self.still_shot(self.x, window, "rest")
        self.assertLess(self.still_shot(self.x, window, "rest-again").difference(rest), 0.5,
                        "the cube moves by itself")

        # The arrow is down for a few drawn frames only: had the held key counted for those alone,
        # the cube would turn by a hundredth of a degree a frame. The idle passes while minimised
        # make it degrees or more, seen between one frame and one of the next few, unless the
        # turn comes near a quarter turn, which looks the same on a cube with one picture on every
        # face. Each round changes the speed by an amount of its own, so that one of a few rounds
        # shows it; Right and Left take turns, so that the few drawn frames add up to nothing.
        turns = []
        for attempt in range(SPEED_ROUNDS):
            key = ("Right", "Left")[attempt % 2]
            self.minimise_with_key_held(process, window, key, first=attempt == 0)
            turns += [self.turns_between_frames(process, window, f"round-{attempt}-{i}") for i in range(3)]
            if max(turns) > VISIBLE_TURN:
                break
        self.assertGreater(max(turns), VISIBLE_TURN, "the speed built up while minimised does not show: "
                           f"pictures from frame to frame differ by {', '.join(f'{t:.2f}' for t in turns)}")

        self.end_with_escape(process, window)

    def test_program_goes_on_drawing_while_another_client_has_the_focus(self):
        process, window = self.start()
        self.x.start_other_client()
        self.swaps.wait(STILL_SWAPS, "frames while another program has the focus")
        self.assertEqual(self.x.window_state(window), "Normal")

        self.x.activate(window)
        self.end_with_escape(process, window)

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

        self.end_with_escape(process, window)


def changing(previous):
    """A picture problem: the picture has not changed since the previous one, at first the one given."""
    def problem(image):
        nonlocal previous
        changed = image.difference(previous) > 1.5
        previous = image
        return None if changed else "the picture does not change"
    return problem


@unittest.skipUnless(os.path.exists(WINDOWS_PROGRAM), f"no Windows program at {WINDOWS_PROGRAM!r}: build the "
                     "windows-x86 preset first")
class WineDesktopTest(DesktopCase, wineprefix.WindowsProgramTestCase):
    """The same stories for velta.exe under Wine, as far as pictures show them: Wine's OpenGL does
    not go through SDL, so there is no swap count, and a minimised window has no picture."""

    PROGRAM = WINDOWS_PROGRAM

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        wineprefix.setup_under_window_manager(cls.PREFIX)

    @classmethod
    def tearDownClass(cls):
        wineprefix.end(cls.PREFIX)

    def start(self):
        """velta.exe, once its window has the focus and shows the cube."""
        process = self.start_program(self.x.env)
        window = self.x.wait_for_window("VELTA", timeout=60)
        self.x.wait_for_focus(window)
        self.wait_for_picture(self.x, window, "first", lambda image: None if cube_box(image) else "no cube yet")
        return process, window

    def spin(self, window):
        """Right held until the cube turns: from then on it spins."""
        rest = self.x.screenshot(window)
        self.press(self.x, "Right", lambda: self.x.screenshot(window).difference(rest) > 1.5, "the cube turning")

    def test_minimised_program_ignores_escape_and_draws_again_once_restored(self):
        process, window = self.start()
        self.spin(window)
        self.x.minimise(window)
        self.x.key_down("Escape")
        self.wait_for_cpu(process, IDLE_CPU_SECONDS)
        self.x.key_up("Escape")
        self.assertIsNone(process.poll(), "Escape ended the minimised program")

        self.x.activate(window)
        wait_until(lambda: self.x.window_state(window) == "Normal", "the window restored")
        self.assertEqual(self.x.geometry(window), CLIENT)
        self.wait_for_picture(self.x, window, "restored", changing(self.x.screenshot(window)))
        self.end_with_escape(process, window)

    def test_program_goes_on_drawing_while_another_client_has_the_focus(self):
        process, window = self.start()
        self.spin(window)
        self.x.start_other_client()
        self.wait_for_picture(self.x, window, "unfocused", changing(self.x.screenshot(window)))
        self.x.activate(window)
        self.end_with_escape(process, window)

    def test_close_through_the_window_manager_ends_with_zero(self):
        process, window = self.start()
        subprocess.run([SEND_CLOSE, "--manager", str(window)], env=self.x.env, check=True, timeout=30)
        status, stderr = self.finish(process, timeout=60)
        self.assertEqual((status, reports(stderr)), (0, []))

    def test_projection_follows_the_managers_resize(self):
        process, window = self.start()
        self.shots["rest"] = rest = self.x.screenshot(window)
        self.assert_cube_centred_and_square(rest, CLIENT)
        for name, size in (("larger", LARGER), ("original", CLIENT)):
            self.x.run("xdotool", "windowsize", str(window), str(size[0]), str(size[1]))
            wait_until(lambda: self.x.geometry(window) == size, f"the window at {size[0]}x{size[1]}")
            # The picture is right once the program has drawn at the new size.
            picture = self.wait_for_picture(self.x, window, name, lambda image: self.cube_problem(image, size))
        self.assertLess(picture.difference(rest), 0.5, "back at 640x480 the picture is not the original one")
        self.end_with_escape(process, window)


if __name__ == "__main__":
    unittest.main(verbosity=2)
