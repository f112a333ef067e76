"""The test command's summary (scripts/test-summary.py) over the JUnit files of real CTest runs: a
small CTest project of tests that pass, fail, are skipped by their status or by their output,
skip stories inside a passing test, or never run because their fixture failed, against the counts,
the listed skips and failures, and the exit status the summary gives."""

import os
import subprocess
import sys
import tempfile
import unittest

SUMMARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "test-summary.py")

# Each test as CTest runs it: its shell command, and its CTest properties.
TESTS = {
    "passes": ("exit 0", ""),
    "passes_with_skipped_stories": (
        "echo \"test_close (m.CloseStory_x11.test_close) ... ok\"; "
        "echo \"test_minimise (m.DesktopStory_x11.test_minimise) ... skipped 'x11 cannot minimise'\"", ""),
    "fails": ("exit 1", ""),
    "skipped_by_status": ("echo \"test_page (m.PageStory_x11.test_page) ... skipped 'no page here'\"; exit 77",
                          "SKIP_RETURN_CODE 77"),
    "skipped_by_output": ("printf 'case.cpp:9: Skipped\\nno input has crashed yet\\n[  SKIPPED ] Case\\n'",
                          "SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\""),
    "fixture_fails": ("exit 1", "FIXTURES_SETUP broken"),
    "needs_fixture": ("exit 0", "FIXTURES_REQUIRED broken"),
}

CASES = [
    # (name, tests run, suites missing, lines expected in the output, its last line, exit status)
    ("all pass, stories skipped inside", ["passes", "passes_with_skipped_stories", "skipped_by_status",
                                          "skipped_by_output"], [],
     ["  suite: passes_with_skipped_stories: test_minimise: x11 cannot minimise",
      "  suite: skipped_by_status: test_page: no page here",
      "  suite: skipped_by_output: no input has crashed yet"],
     "Tests (suite): 2 passed, 0 failed, 2 skipped", 0),
    ("a test fails", ["passes", "fails"], [], ["Failed:", "  suite: fails"],
     "Tests (suite): 1 passed, 1 failed, 0 skipped", 1),
    ("a fixture fails", ["fixture_fails", "needs_fixture"], [],
     ["  suite: fixture_fails", "  suite: needs_fixture (Fixture dependency failed)"],
     "Tests (suite): 0 passed, 2 failed, 0 skipped", 1),
    ("a suite did not run", ["passes"], ["later"], ["Failed:"],
     "Tests (suite, later): 1 passed, 1 failed, 0 skipped", 1),
]


def ctest_junit(folder, names):
    """Runs the named tests as a CTest project in the folder; the path of CTest's JUnit file."""
    with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as file:
        for name in names:
            command, properties = TESTS[name]
            file.write(f'add_test({name} "/bin/sh" "-c" "{command.replace(chr(34), chr(92) + chr(34))}")\n')
            if properties:
                file.write(f"set_tests_properties({name} PROPERTIES {properties})\n")
    junit = os.path.join(folder, "junit.xml")
    subprocess.run(["ctest", "--test-dir", folder, "--output-junit", junit], capture_output=True, timeout=60)
    return junit


class SummaryTest(unittest.TestCase):
    def test_counts_skips_failures_and_status(self):
        for name, tests, missing, lines, last, status in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                suites = [f"suite={ctest_junit(folder, tests)}"]
                suites += [f"{suite}={os.path.join(folder, 'missing.xml')}" for suite in missing]
                result = subprocess.run([sys.executable, SUMMARY, *suites], capture_output=True, text=True,
                                        timeout=60)
                output = result.stdout.splitlines()
                for line in lines:
                    self.assertIn(line, output, result.stdout)
                self.assertEqual(output[-1], last, result.stdout)
                self.assertEqual(result.returncode, status, result.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
