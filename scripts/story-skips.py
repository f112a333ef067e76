#!/usr/bin/env python3
"""Lists every story a ctest run skipped on a platform, with the platform table's reason: CTest itself
shows a row whose stories were all skipped as skipped, and one with some skipped as passed.
Usage: story-skips.py BUILD_DIR"""

import collections
import os
import re
import sys

TEST = re.compile(r"^\d+/\d+ Testing: (\S+)$")
SKIP = re.compile(r"^(\w+) \(.*\) \.\.\. skipped ['\"](.*)['\"]$")


def main():
    log = os.path.join(sys.argv[1], "Testing", "Temporary", "LastTest.log")
    reasons = collections.defaultdict(list)
    test = None
    with open(log, errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if found := TEST.match(line):
                test = found.group(1)
            elif test and (found := SKIP.match(line)):
                reasons[(test, found.group(2))].append(found.group(1))
    print(f"Stories skipped in {sys.argv[1]}: {sum(len(names) for names in reasons.values())}")
    for (test, reason), names in sorted(reasons.items()):
        print(f"  {test}: {', '.join(names)}: {reason}")


if __name__ == "__main__":
    main()
