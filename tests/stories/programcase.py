"""Tests of the program as something else starts it (the demo script, the installed launcher) or in
a folder a recipe prepares, on an X server of the test's own: the Popen of the program or script
is the test's, and pictures, keys and the end are checked as the stories check them."""

import os
import shutil
import subprocess
import tempfile
import time

from process import WAIT_BOUND, die_with_parent, wait_until
from session import SANITIZER_MARKS, is_noise
from shots import SavesShots
from xserver import XSession

def reports(stderr):
    """The lines of standard error the stories' one rule lets through: all but the X platform's own
    (a message box's report among them, which these tests expect none of)."""
    return [line for line in stderr.splitlines() if not is_noise(line, XSession.NOISE)]


def sanitizer_reports(stderr):
    return [line for line in stderr.splitlines() if any(mark in line for mark in SANITIZER_MARKS)]


class ProgramTestCase(SavesShots):
    PROGRAM = os.environ.get("VELTA_PROGRAM", "")
    TEXTURE = os.environ.get("VELTA_TEXTURE", "")

    def setUp(self):
        self.shots = {}
        self.folder = tempfile.mkdtemp(prefix="velta-test-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def start_program(self, env, with_texture=True):
        """Starts the program in the working folder, with the build's texture unless told not to."""
        if with_texture:
            shutil.copy(self.TEXTURE, os.path.join(self.folder, "qor.tga"))
        process = subprocess.Popen([self.PROGRAM], env=env, cwd=self.folder, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True, preexec_fn=die_with_parent)
        self.addCleanup(self.stop_program, process)
        return process

    @staticmethod
    def stop_program(process):
        """Kills the program if a failed test left it running, and closes its standard error."""
        if process.poll() is None:
            process.kill()
            process.wait()
        process.stderr.close()

    # The display given to the helpers below is an xserver.XServer.

    def press(self, x, key, until, what, timeout=WAIT_BOUND, seen=None):
        """Holds the key until the effect is there, so that no idle pass can miss a short press."""
        x.key_down(key)
        try:
            return wait_until(until, what, timeout, seen=seen)
        finally:
            x.key_up(key)

    def press_to_end(self, x, key, process, timeout=WAIT_BOUND):
        """Holds the key until the program has ended; returns its status and standard error."""
        self.press(x, key, lambda: process.poll() is not None, f"the program ending on {key}", timeout,
                   seen=lambda: f"the program still running, the focus on window {x.focused_window()}")
        return self.finish(process)

    def wait_for_picture(self, x, window, name, problem, timeout=WAIT_BOUND):
        """Takes screenshots until problem(picture) finds nothing wrong; kept as self.shots[name]."""
        deadline = time.monotonic() + timeout
        while True:
            self.shots[name] = image = x.screenshot(window)
            found = problem(image)
            if not found:
                return image
            if time.monotonic() > deadline:
                self.fail(f"{name}: {found} (still after {timeout} s)")
            time.sleep(0.05)

    def finish(self, process, timeout=15):
        """Waits for the program to end; returns its status and standard error."""
        try:
            _, stderr = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            self.fail(f"the program did not end within {timeout} s")
        self.assertEqual(sanitizer_reports(stderr), [], stderr)
        return process.returncode, stderr
