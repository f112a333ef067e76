"""The stand-in and its back end meet only at the seam of platform/src/backend.h: the stand-in's
library calls nothing of SDL or X11 and needs of the back end only Backend* functions, all of
which the back end defines; the back end needs of the stand-in only the Deliver* functions, all
of which the stand-in defines.

Usage: backend_seam.py STANDIN_LIBRARY BACKEND_LIBRARY"""

import re
import subprocess
import sys
import unittest

STANDIN, BACKEND = sys.argv[1:3]
# A function's own name, demangled: what comes before its parameters.
FUNCTION_NAME = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)\(")
# One of nm's lines: an address unless undefined, the symbol's letter, its name.
NM_LINE = re.compile(r"^(?:[0-9a-f]+)?\s+[A-Za-z?]\s+(.+)$")
# What a windowing library's functions are called.
NATIVE_NAME = re.compile(r"^(SDL_|X[A-Z]|wl_|xcb_)")


def names(path, *options):
    """The plain names of the functions nm lists for the library, demangled."""
    output = subprocess.run(["nm", "--demangle", *options, path], check=True, capture_output=True,
                            text=True).stdout
    found = set()
    for line in output.splitlines():
        symbol = NM_LINE.match(line)
        if symbol:
            function = FUNCTION_NAME.match(symbol.group(1))
            found.add(function.group(1) if function else symbol.group(1))
    return found


def needed(path):
    """What the library's objects call but none of them defines."""
    return names(path, "--undefined-only") - names(path, "--defined-only")


class BackendSeam(unittest.TestCase):
    def test_the_stand_in_calls_nothing_native(self):
        self.assertEqual(sorted(n for n in needed(STANDIN) if NATIVE_NAME.match(n)), [])

    def test_each_side_defines_what_the_other_needs_of_it(self):
        for library, other, prefix in ((STANDIN, BACKEND, "Backend"), (BACKEND, STANDIN, "Deliver")):
            wanted = {n for n in needed(library) if n.startswith(prefix)}
            self.assertTrue(wanted, f"{library} needs no {prefix}* function")
            self.assertEqual(sorted(wanted - names(other, "--defined-only")), [],
                             f"needed by {library}, missing from {other}")
            self.assertEqual(sorted(n for n in needed(library) - wanted if n.startswith(("Backend", "Deliver"))),
                             [], f"{library} needs a seam function of the wrong side")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
