"""velta.exe, the Windows program, under Wine on a real X server: driven by real key events, its
pictures read back from screenshots and its message boxes read through Wine's msgbox channel.
Without a window manager Wine draws no frame, so the program's X window is its client area."""

import os
import subprocess
import time
import unittest

import wineprefix
from tga_files import header, pixels, quadrant_mismatches
from xsession import CLIENT, XServer, brightness, wait_until

SEND_CLOSE = os.environ.get("VELTA_SEND_CLOSE", "")
POST_KEY = os.environ.get("VELTA_POST_KEY", "")

QUADRANT_TEXTURE = header() + pixels()
# Bounds that only a hang reaches: Wine starts slowly on a loaded machine, and it waits about 2 s
# for X to withdraw a window the program has destroyed.
WINDOW_TIMEOUT = 60
CHANGE_TIMEOUT = 30
END_TIMEOUT = 60
# Mean channel differences: above CHANGED the cube has turned or its light changed, below SAME
# two pictures show the same.
CHANGED = 1.5
SAME = 0.5
# How long a picture must stay the same to count as still.
STILL_SECONDS = 1.0
PIXEL_FORMAT_FAILURE = "Can't Find A Suitable PixelFormat."


class WindowsProgramTest(wineprefix.WindowsProgramTestCase):
    def setUp(self):
        super().setUp()
        # Without auto-repeat a key held down stays one key press, however long it is held.
        self.x = XServer(key_repeat=False)
        self.addCleanup(self.x.close)

    def start(self, texture=QUADRANT_TEXTURE):
        """Starts velta.exe in a folder whose qor.tga holds the texture (none when None)."""
        if texture is not None:
            with open(os.path.join(self.folder, "qor.tga"), "wb") as file:
                file.write(texture)
        self.process = self.start_program(self.x.env, with_texture=False)
        return self.process

    def fail_with_program_state(self, process, problem):
        """Fails naming the problem, how the program stands and the boxes it showed."""
        if process.poll() is None:
            process.kill()
            state = "was still running"
        else:
            state = f"had ended with status {process.returncode}"
        _, stderr = process.communicate()
        boxes = wineprefix.message_boxes(stderr)
        hint = ""
        if PIXEL_FORMAT_FAILURE in boxes:
            hint = " (Wine found no OpenGL pixel format: is 32-bit Mesa installed? wineprefix.py check)"
        self.fail(f"{problem}; velta.exe {state}; message boxes: {boxes}{hint}")

    def program_window(self, process, other_than=(), what="velta.exe's window"):
        """The program's viewable window once it stands, given the keyboard focus as a window
        manager gives it: with none, Wine leaves the X focus where it is."""
        try:
            window = self.x.wait_for_window("VELTA", WINDOW_TIMEOUT, other_than)
            self.x.run("xdotool", "windowfocus", "--sync", str(window))
            self.x.wait_for_focus(window, WINDOW_TIMEOUT)
        except AssertionError as error:
            self.fail_with_program_state(process, f"{what}: {error}")
        return window

    def gone(self, window):
        return window not in self.x.find_windows("VELTA") or not self.x.is_viewable(window)

    def shot(self, name, window):
        try:
            self.shots[name] = image = self.x.screenshot(window)
        except subprocess.SubprocessError as error:
            place = "gone" if self.gone(window) else "still standing"
            self.fail_with_program_state(self.process, f"no screenshot {name!r} of window {window} "
                                                       f"({place}): {error}")
        return image

    def settled(self, name, window):
        """The window's picture once two screenshots in a row show the same."""
        latest = self.shot(name, window)
        deadline = time.monotonic() + CHANGE_TIMEOUT
        while True:
            previous, latest = latest, self.shot(name, window)
            if latest.difference(previous) < SAME and brightness(latest) > 0:
                return latest
            if time.monotonic() > deadline:
                self.fail(f"the picture of {name} did not settle within {CHANGE_TIMEOUT} s")

    def assert_still(self, name, window, reference):
        deadline = time.monotonic() + STILL_SECONDS
        while time.monotonic() < deadline:
            self.assertIsNone(self.process.poll(), f"{name}: velta.exe ended")
            self.assertLess(self.shot(name, window).difference(reference), SAME,
                            f"{name}: the cube moves although no key is held")

    def assert_shows_quadrants(self, name, image):
        wrong = quadrant_mismatches(image)
        if wrong:
            self.fail(f"{name}: the front face does not show the texture upright and unmirrored: "
                      + "; ".join(wrong))

    def assert_keeps_changing(self, name, window):
        """Two pictures differ in turn: the cube spins with no key held."""
        first = self.shot(name, window)
        wait_until(lambda: self.shot(name + "-later", window).difference(first) > CHANGED,
                   f"{name}: the cube stopped spinning", CHANGE_TIMEOUT)

    def recreate(self, process, window):
        """F1, held until the new window stands; the old one must go."""
        self.x.key_down("F1")
        try:
            new_window = self.program_window(process, (window,), "the window F1 re-creates")
        finally:
            self.x.key_up("F1")
        wait_until(lambda: self.gone(window), "F1 left the old window standing", WINDOW_TIMEOUT)
        self.assertNotEqual(new_window, window)
        self.assertEqual(self.x.geometry(new_window), CLIENT, "the new window's client area")
        return new_window

    def end_with_escape(self, process):
        """Escape, held until the program has ended: its status and standard error."""
        try:
            self.press(self.x, "Escape", lambda: process.poll() is not None, "the program ending on Escape",
                       END_TIMEOUT)
        except AssertionError:
            self.fail_with_program_state(process, f"Escape did not end the program within {END_TIMEOUT} s")
        return self.finish(process)

    def light(self, window, rest):
        """L, held until the picture shows it: the lit picture once settled, the face dimmed as the
        light dims it. A press let go before the program's next pass would go unseen; the latch
        makes one press one toggle, however long it is held."""
        self.press(self.x, "l", lambda: brightness(self.shot("lit", window)) < 0.98 * brightness(rest),
                   "the light changing the face", CHANGE_TIMEOUT)
        lit = self.settled("lit", window)
        ratio = brightness(lit) / brightness(rest)
        # Ambient and global light plus the head-on diffuse light give about 0.94 of the unlit face.
        self.assertTrue(0.90 < ratio < 0.97, f"L changed the face's brightness by {ratio:.3f}")
        return lit

    def test_window_texture_keys_recreation_and_escape(self):
        process = self.start()
        window = self.program_window(process)
        self.assertEqual(self.x.window_name(window), "VELTA")
        self.assertEqual(self.x.geometry(window), CLIENT, "the client area")

        rest = self.settled("rest", window)
        self.assert_shows_quadrants("at rest", rest)
        self.assert_still("rest-still", window, rest)

        self.light(window, rest)
        self.press(self.x, "l", lambda: self.shot("unlit", window).difference(rest) < SAME,
                   "a second L restoring the face", CHANGE_TIMEOUT)
        self.assert_still("unlit-still", window, rest)

        window = self.recreate(process, window)
        recreated = self.settled("recreated", window)
        self.assert_shows_quadrants("after F1", recreated)
        self.assert_still("recreated-still", window, recreated)

        self.press(self.x, "Right", lambda: self.shot("turning", window).difference(rest) > CHANGED,
                   "the cube turning", CHANGE_TIMEOUT)
        self.assert_keeps_changing("spinning", window)

        window = self.recreate(process, window)
        self.assertGreater(self.shot("spinning-recreated", window).difference(rest), CHANGED,
                           "the cube lost its angle across F1")
        self.assert_keeps_changing("spinning-recreated", window)

        status, stderr = self.end_with_escape(process)
        self.assertEqual(status, 0, "velta.exe's exit status after Escape")
        self.assertEqual(wineprefix.message_boxes(stderr), [], "velta.exe showed a message box")

    def test_window_manager_close_request_ends_program(self):
        process = self.start()
        window = self.program_window(process)
        self.settled("before-close", window)
        subprocess.run([SEND_CLOSE, str(window)], env=self.x.env, check=True, timeout=30)
        status, stderr = self.finish(process, timeout=END_TIMEOUT)
        self.assertEqual(status, 0, "velta.exe's exit status after the close request")
        self.assertEqual(wineprefix.message_boxes(stderr), [], "velta.exe showed a message box")

    def test_key_codes_past_the_table_change_nothing(self):
        process = self.start()
        window = self.program_window(process)
        rest = self.settled("rest", window)
        # Codes that a program keeping only the low byte would take for Escape, F1, Right or L,
        # posted as keys going down and never coming up.
        self.post_keys("down", "256", "0x11B", "0x170", "0x127", "0x14C", "0x1FF", "0xFFFF",
                       "0x1001B", "0xFFFFFFFF")
        self.assert_still("after-codes", window, rest)
        # Real input comes after every posted message: once L shows, all of them have been taken.
        lit = self.light(window, rest)
        self.assert_still("lit-still", window, lit)
        self.assertIsNone(process.poll(), "a key code past the table ended the program")
        self.assertEqual([w for w in self.x.find_windows("VELTA") if self.x.is_viewable(w)],
                         [window], "a key code past the table re-created the window")

        self.post_keys("down", "27")
        status, stderr = self.finish(process, timeout=END_TIMEOUT)
        self.assertEqual(status, 0, "velta.exe's exit status after a posted Escape")
        self.assertEqual(wineprefix.message_boxes(stderr), [], "velta.exe showed a message box")

    def post_keys(self, direction, *codes):
        """Posts key messages to the VELTA window from another Windows program."""
        poster = wineprefix.start(self.PREFIX, [POST_KEY, direction] + list(codes), self.x.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        output, _ = poster.communicate(timeout=WINDOW_TIMEOUT)
        self.assertEqual(poster.returncode, 0, f"post_key {direction} {codes}: {output}")

    def test_unusable_texture_shows_one_error_box(self):
        cases = {"missing qor.tga": None,
                 "run-length encoded qor.tga": header(image_type=10) + pixels()}
        for name, texture in cases.items():
            with self.subTest(name):
                process = self.start(texture)
                try:
                    box = self.x.wait_for_window("ERROR", WINDOW_TIMEOUT)
                except AssertionError as error:
                    self.fail_with_program_state(process, f"{name}: {error}")
                self.shots[f"{name}-box"] = self.x.screenshot(box)
                wait_until(lambda: not [w for w in self.x.find_windows("VELTA") if self.x.is_viewable(w)],
                           f"{name}: the VELTA window stayed up beside the box", WINDOW_TIMEOUT)
                self.assertEqual(len(self.x.find_windows("ERROR")), 1, f"{name}: ERROR boxes")
                self.assertEqual(self.x.find_windows("SHUTDOWN ERROR"), [], name)
                self.assertIsNone(process.poll(), f"{name}: velta.exe ended before the box was dismissed")
                self.x.run("xdotool", "windowfocus", "--sync", str(box))
                self.x.run("xdotool", "key", "Return")
                status, stderr = self.finish(process, timeout=END_TIMEOUT)
                self.assertEqual(wineprefix.message_boxes(stderr), ["Initialization Failed."], name)
                self.assertEqual(status, 0, f"{name}: velta.exe's exit status")
                self.assertEqual(self.x.find_windows("VELTA"), [], f"{name}: a VELTA window is left")
                if texture is not None:
                    os.remove(os.path.join(self.folder, "qor.tga"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
