"""The Linux program's command line, run where there is no display of any kind and no runtime
folder: --help and --version answer on standard output and end with status 0 without looking for
a display, any other argument is ignored as on Windows, and then the program's one report line is
all standard error holds, with nothing from the libraries under it.

Usage: command_line.py PROGRAM SOURCE_DIR"""

import os
import re
import subprocess
import sys
import unittest

PROGRAM, SOURCE = sys.argv[1:3]
# What a user's session may name a display or a compositor by.
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR")
NO_WINDOW = "ERROR: Window Creation Error.\n"
# What the help tells: how to call it, the picture and where it is read, every key, the manual.
HELP = (r"^Usage: velta \[--help \| --version\]\n", r"\bqor\.tga\b", r"folder it is started in",
        r"starts still", r"\bUp\b", r"\bDown\b", r"\bLeft\b", r"\bRight\b", r"\bL\b", r"\bF1\b",
        r"\bEscape\b", r"--help", r"--version", r"\bman velta\b")


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as file:
        return re.search(r"^project\(\w+ VERSION ([0-9.]+)\b", file.read(), re.M).group(1)


def run(arguments):
    env = {name: value for name, value in os.environ.items() if name not in DISPLAY_VARIABLES}
    return subprocess.run([PROGRAM, *arguments], env=env, capture_output=True, text=True, timeout=60,
                          stdin=subprocess.DEVNULL)


class CommandLine(unittest.TestCase):
    def test_command_lines(self):
        version = f"velta {project_version()}\n"
        # Arguments, then what standard output holds (a text, or patterns it must match) and what
        # standard error holds; the status is 0 in every case.
        cases = [
            ([], "", NO_WINDOW),
            (["--help"], HELP, ""),
            (["--version"], version, ""),
            (["--frobnicate"], "", NO_WINDOW),
            (["picture.tga", "--help"], HELP, ""),
        ]
        for arguments, stdout, stderr in cases:
            with self.subTest(arguments=arguments):
                result = run(arguments)
                self.assertEqual((result.returncode, result.stderr), (0, stderr), result.stdout)
                if isinstance(stdout, str):
                    self.assertEqual(result.stdout, stdout)
                else:
                    for pattern in stdout:
                        self.assertRegex(result.stdout, pattern)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
