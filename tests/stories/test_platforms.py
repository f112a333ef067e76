"""The platform table itself: every row says of every capability either that it has it or why not,
so that no story is passed over silently."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import platforms  # noqa: E402


class PlatformTableTest(unittest.TestCase):
    def test_every_row_accounts_for_every_capability(self):
        for platform in platforms.PLATFORMS:
            with self.subTest(platform.name):
                both = platform.can & set(platform.why_not)
                self.assertEqual(both, set(), "capabilities both had and not had")
                self.assertEqual(set(platform.can | set(platform.why_not)) ^ platforms.CAPABILITIES, set(),
                                 "capabilities not accounted for, or unknown")
                self.assertTrue(all(platform.why_not.values()), "a capability lacked without a reason")

    def test_rows_are_named_once(self):
        names = [platform.name for platform in platforms.PLATFORMS]
        self.assertEqual(len(names), len(set(names)), names)


if __name__ == "__main__":
    unittest.main(verbosity=2)
