"""The base of every story: written once, run on every row of the platform table that can run it.
A story module ends with `load_tests = over_platforms(StoryClass, ...)`; each class then runs once per
row VELTA_PLATFORMS selects, as StoryClass_<row>. A test asks for its session with the capabilities
it needs, and a row without one is skipped with the table's reason."""

import re
import sys
import time
import unittest

import platforms
from cube import CHANGED, STILL_SWAPS
from process import WAIT_BOUND, wait_until
from session import SANITIZER_MARKS
from shots import SavesShots


class StoryCase(SavesShots):
    platform = None  # the row, set on the class made for it

    def setUp(self):
        self.shots = {}
        self.session = None

    def open_session(self, *needs):
        """The row's session, or a skip naming the first capability the row lacks and why."""
        for capability in needs:
            if capability not in self.platform.can:
                if capability not in self.platform.why_not:
                    self.fail(f"the {self.platform.name} row says neither that it can nor why it "
                              f"cannot {capability!r}")
                self.skipTest(f"{self.platform.name} cannot {capability!r}: "
                              f"{self.platform.why_not[capability]}")
        self.session = self.platform.make_session()
        self.addCleanup(self.session.close)
        return self.session

    def shot_prefix(self):
        return f"{self._testMethodName}-{self.platform.name if self.platform else 'none'}"

    # Steps every story takes the same way.

    def press(self, key, until, what, timeout=WAIT_BOUND):
        """Holds the key until the effect is there, so that no idle pass can miss a short press."""
        self.session.key_down(key)
        try:
            return wait_until(until, f"{what} on {self.platform.name}", timeout,
                              seen=lambda: f"{self.session.frames()} frames, the program {self.session.state()}")
        finally:
            self.session.key_up(key)

    def shot(self, window, name):
        """A screenshot kept as self.shots[name]."""
        self.shots[name] = image = self.session.screenshot(window)
        return image

    def still_shot(self, window, name, frames=STILL_SWAPS):
        """A picture after enough frames for any motion to show."""
        self.session.wait_frames(frames)
        return self.shot(window, name)

    def wait_for_picture(self, window, name, problem, timeout=WAIT_BOUND):
        """Takes screenshots until problem(picture) finds nothing wrong. Fails with the last problem
        found once the bound has passed."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.shot(window, name)
            found = problem(image)
            if not found:
                return image
            if time.monotonic() > deadline:
                self.fail(f"{name} on {self.platform.name}: {found} (still after {timeout} s)")
            self.session.check_running(f"{name}: {found}")
            time.sleep(0.05)

    def assert_no_problem(self, problem, what):
        """problem is None, or what a picture judge found wrong."""
        self.assertIsNone(problem, f"{what} on {self.platform.name}: {problem}")

    def assert_keeps_changing(self, window, name):
        """Two pictures some frames apart differ: the cube spins."""
        first = self.still_shot(window, name)
        later = self.still_shot(window, name + "-later")
        self.assertGreater(later.difference(first), CHANGED, f"{name}: the cube does not turn")

    def window_at_focus(self, other_than=()):
        """The program's window, none of the ones given, once it has the keyboard focus."""
        window = self.session.wait_for_window(other_than)
        self.session.focus(window)
        return window

    def finish(self, timeout=WAIT_BOUND):
        """Waits for the program to end; its exit status. Fails on any sanitizer's report."""
        status = self.session.wait_end(timeout)
        stderr = self.session.stderr_text()
        self.assertEqual([line for line in stderr.splitlines() if any(m in line for m in SANITIZER_MARKS)], [],
                         stderr)
        return status

    def assert_clean_end(self, status, boxes=(), what="the program's end"):
        """Status 0, the message boxes given and no other, and nothing on standard error."""
        self.assertEqual(status, 0, f"{what}: exit status")
        self.assertEqual(self.session.message_boxes(), list(boxes), f"{what}: message boxes")
        self.assertEqual(self.session.stderr_lines(), [], f"{what}: standard error")

    def end_with_escape(self, window):
        """Escape, held until the program has ended, ends it cleanly."""
        self.session.focus(window)
        self.press("Escape", lambda: not self.session.running(), "the program ending on Escape")
        self.assert_clean_end(self.finish(), what="Escape")


def over_platforms(*story_classes):
    """unittest's load_tests for a story module: each story class once per selected row."""
    def load_tests(loader, tests, pattern):
        suite = unittest.TestSuite()
        for platform in platforms.selected():
            for story in story_classes:
                row = re.sub(r"\W", "_", platform.name)
                name = f"{story.__name__}_{row}"
                row_class = type(name, (story,), {"platform": platform, "__module__": story.__module__})
                suite.addTests(loader.loadTestsFromTestCase(row_class))
        return suite
    return load_tests


# The status by which CTest counts a row whose every story was skipped as skipped, not as passed.
ALL_SKIPPED = 77


def run_stories():
    """Runs the module's stories on the selected rows; ends with ALL_SKIPPED when each was skipped."""
    result = unittest.main(verbosity=2, exit=False).result
    if result.wasSuccessful() and result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(ALL_SKIPPED)
    sys.exit(0 if result.wasSuccessful() else 1)
