#!/usr/bin/env python3
"""Sums up the test command's suites from the JUnit files CTest wrote (ctest --output-junit), one
per suite: every skip once, with its reason (the stories a platform cannot run among them, also
where CTest shows their test as passed), every test that failed or did not run, and then one line
with how many tests passed, failed and were skipped. A suite whose file is missing did not run,
and counts as a failure.
Usage: test-summary.py SUITE=JUNIT_FILE..."""

import collections
import re
import sys
import xml.etree.ElementTree as ElementTree

# A skip as unittest reports it, and as GoogleTest does (the reason on the line after).
UNITTEST_SKIP = re.compile(r"^(\w+) \(.*\) \.\.\. skipped ['\"](.*)['\"]$", re.MULTILINE)
GTEST_SKIP = re.compile(r"^\S+:\d+: Skipped\n(.+)$", re.MULTILINE)
# What CTest gives as the reason of a test it counts as skipped; anything else not run failed.
SKIP_MESSAGES = ("SKIP_RETURN_CODE=", "SKIP_REGULAR_EXPRESSION_MATCHED")


def read_suite(path):
    """The test cases of one JUnit file: (name, status, skip message, output)."""
    cases = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        skipped = case.find("skipped")
        cases.append((case.get("name"), case.get("status"),
                      skipped.get("message", "") if skipped is not None else "",
                      case.findtext("system-out") or ""))
    return cases


def main(arguments):
    suites = [argument.split("=", 1) for argument in arguments]
    if not suites or any(len(suite) != 2 for suite in suites):
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    counts = collections.Counter()
    # (suite, test, reason): the stories skipped for it, or None for the test itself.
    skips = collections.defaultdict(list)
    failures = []
    for suite, path in suites:
        try:
            cases = read_suite(path)
        except (OSError, ElementTree.ParseError):
            counts["failed"] += 1
            failures.append(f"{suite}: the suite did not run to its end (no results in {path})")
            continue
        for name, status, message, output in cases:
            for story, reason in UNITTEST_SKIP.findall(output):
                skips[(suite, name, reason)].append(story)
            if status == "run":
                counts["passed"] += 1
            elif status == "notrun" and message.startswith(SKIP_MESSAGES):
                counts["skipped"] += 1
                for reason in GTEST_SKIP.findall(output) or ([] if UNITTEST_SKIP.search(output) else [message]):
                    skips[(suite, name, reason)].append(None)
            else:
                counts["failed"] += 1
                failures.append(f"{suite}: {name}" + (f" ({message})" if message else ""))
    stories = sum(story is not None for names in skips.values() for story in names)
    print(f"Skipped: {counts['skipped']} tests, and {stories} stories on platforms that lack what they need:")
    order = [suite for suite, _ in suites]
    for (suite, test, reason), names in sorted(skips.items(), key=lambda item: (order.index(item[0][0]), item[0])):
        stories = ", ".join(name for name in names if name is not None)
        print(f"  {suite}: {test}: {stories + ': ' if stories else ''}{reason}")
    if failures:
        print("Failed:")
        for failure in failures:
            print(f"  {failure}")
    print(f"Tests ({', '.join(suite for suite, _ in suites)}): {counts['passed']} passed, {counts['failed']} failed, "
          f"{counts['skipped']} skipped")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
