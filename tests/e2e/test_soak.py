"""The program through 200 F1 re-creations in a real X server, with the arrow keys and L held across
them: it ends on Escape with status 0, without a sanitizer report, and its resident memory stays
flat."""

import unittest

from xsession import ProgramTestCase, XServer, reports


RECREATIONS = 200
# The first sample is taken once this many re-creations have filled the caches of Mesa, SDL and,
# under AddressSanitizer, the allocator's quarantine (kept small by the test's ASAN_OPTIONS).
WARM_UP = 20
# Growth allowed from that sample to the end: 8 MiB over 180 re-creations is about 45 KiB each,
# less than a quarter of the 192 KiB texture that every re-creation uploads anew.
RESIDENT_MARGIN_KIB = 8 * 1024
# Held in turn, each over one re-creation, and released to the new window.
HELD_KEYS = ("Up", "Right", "l", "Down", "Left")
# Bound for one window to come up; only a hang takes this long.
WINDOW_TIMEOUT = 30


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError(f"process {pid} has no resident size")


class SoakTest(ProgramTestCase):
    def test_recreations_with_held_keys_end_cleanly_with_flat_memory(self):
        x = XServer(key_repeat=False)
        self.addCleanup(x.close)
        process = self.start_program(x.env)

        window = x.wait_for_window("VELTA", timeout=WINDOW_TIMEOUT)
        x.wait_for_focus(window)
        for count in range(1, RECREATIONS + 1):
            held = HELD_KEYS[count % len(HELD_KEYS)]
            x.key_down(held)
            # F1 stays down until the new window stands: a press whose release came in before the
            # next idle pass would be taken back unseen.
            x.key_down("F1")
            window = x.wait_for_window("VELTA", timeout=WINDOW_TIMEOUT, other_than=(window,))
            x.wait_for_focus(window)
            x.key_up("F1")
            x.key_up(held)
            if count == WARM_UP:
                warm = resident_kib(process.pid)
        end = resident_kib(process.pid)

        status, stderr = self.press_to_end(x, "Escape", process, timeout=60)
        self.assertEqual(status, 0)
        self.assertEqual(reports(stderr), [], "the program reported something")
        self.assertLess(end - warm, RESIDENT_MARGIN_KIB,
                        f"resident memory grew from {warm} KiB after {WARM_UP} re-creations to "
                        f"{end} KiB after {RECREATIONS}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
