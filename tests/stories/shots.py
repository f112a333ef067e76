"""Screenshots a test keeps in self.shots, saved beside the test output as PNG files when it fails."""

import os
import re
import tempfile
import unittest

ARTIFACTS = os.environ.get("VELTA_ARTIFACTS", tempfile.gettempdir())


class SavesShots(unittest.TestCase):
    def shot_prefix(self):
        return self._testMethodName

    def run(self, result=None):
        # The result is the one public record of a failure: the outcome that tearDown could ask
        # still reads as a success there after a failed assertion.
        failed_before = self.failures_in(result)
        result = super().run(result)
        if result is not None and self.failures_in(result) > failed_before:
            self.save_shots()
        return result

    @staticmethod
    def failures_in(result):
        return 0 if result is None else len(result.failures) + len(result.errors)

    def save_shots(self):
        for name, image in getattr(self, "shots", {}).items():
            # A shot may be named after a command line, paths and all: one file name still.
            path = os.path.join(ARTIFACTS, re.sub(r"[^\w.-]+", "_", f"{self.shot_prefix()}-{name}") + ".png")
            image.save_png(path)
            print(f"saved {path}")
