"""The program users run holds no test code: none of the symbols the stand-in's test hooks define,
no function named for the stand-in's tests, and no link-time wrapper.

Usage: no_test_code.py PROGRAM HOOK_LIBRARY"""

import re
import subprocess
import sys
import unittest

PROGRAM, HOOK_LIBRARY = sys.argv[1:3]
# nm's letters for symbols a file defines for others: code, data, read-only data, uninitialised data.
STRONG_DEFINED = set("TDRB")
# Names only test code gives a free function, as C or as mangled C++: the hooks' own calls, and
# what ld's --wrap links against.
TEST_NAME = re.compile(r"^(_Z\d+)?(Standin|__wrap_|__real_)")


def symbols(path, *options):
    """(letter, name) of each symbol nm lists for the file."""
    output = subprocess.run(["nm", *options, path], check=True, capture_output=True, text=True).stdout
    found = []
    for line in output.splitlines():
        fields = line.split(None, 2)
        if len(fields) == 3:
            found.append((fields[1], fields[2]))
    return found


class NoTestCode(unittest.TestCase):
    def test_no_symbol_of_the_hook_library_is_in_the_program(self):
        hooks = {name for letter, name in symbols(HOOK_LIBRARY, "--demangle", "--defined-only", "--extern-only")
                 if letter in STRONG_DEFINED}
        self.assertGreater(len(hooks), 10, f"the hook library {HOOK_LIBRARY} defines too few symbols")
        program = {name for _, name in symbols(PROGRAM, "--demangle")}
        self.assertEqual(sorted(hooks & program), [], f"test code in {PROGRAM}")

    def test_no_function_named_for_the_tests(self):
        named = sorted(name for _, name in symbols(PROGRAM) if TEST_NAME.match(name))
        self.assertEqual(named, [], f"test code in {PROGRAM}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
