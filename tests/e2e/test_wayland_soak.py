"""The program through 50 F1 re-creations on a real compositor, a private headless weston that fades
each old window out while the new one comes up: it ends on Escape with status 0, without a sanitizer
report and with nothing on standard error."""

import unittest

from westonsession import Weston, program_env
from xsession import ProgramTestCase

RECREATIONS = 50


class WaylandSoakTest(ProgramTestCase):
    def test_recreations_end_cleanly(self):
        weston = Weston(key_repeat=False)
        self.addCleanup(weston.close)
        process = self.start_program(program_env(weston.env))

        window = weston.wait_for_focused_window("VELTA", process=process)
        for count in range(1, RECREATIONS + 1):
            # F1 stays down until the new window stands, so the press is seen on an idle pass.
            try:
                window = self.press(weston, "F1", lambda: weston.wait_for_focused_window(
                    "VELTA", other_than=(window,), process=process), f"re-creation {count}")
            except AssertionError as error:
                if process.poll() is None:
                    raise
                # Fails on a sanitizer report first, with the report.
                status, stderr = self.finish(process)
                self.fail(f"re-creation {count}: {error}; standard error:\n{stderr}")

        status, stderr = self.press_to_end(weston, "Escape", process)
        self.assertEqual(status, 0, stderr)
        self.assertEqual(stderr, "", "standard error is not clean")


if __name__ == "__main__":
    unittest.main(verbosity=2)
