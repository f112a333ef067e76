"""The README's first command on a machine without a display: scripts/run-demo.sh runs the demo on
a virtual X server, turns the cube and saves a screenshot that shows it turned away from its front
face, whatever the speed of the machine, ends the program and says where the picture is."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stories"))
from cube import CLIENT, FACE_PIXELS, cube_box  # noqa: E402
from demo_checkout import IMAGEMAGICK, DemoCheckout  # noqa: E402
from picture import Image  # noqa: E402
from process import die_with_parent, without_display  # noqa: E402
from programcase import ProgramTestCase, reports  # noqa: E402

# The cube shows more than its front face once its outline is this much wider and higher than the
# face at rest.
TURNED = 1.1


def read_png(path):
    ppm = subprocess.run([IMAGEMAGICK, path, "-depth", "8", "ppm:-"], capture_output=True, check=True,
                         timeout=30).stdout
    return Image.from_ppm(ppm)


def turned_problem(image):
    """None when the picture shows the cube turned away from its front face."""
    if (image.width, image.height) != CLIENT:
        return f"a {image.width}x{image.height} picture, not the {CLIENT[0]}x{CLIENT[1]} client area"
    box = cube_box(image)
    if box is None:
        return "no cube in the picture"
    left, top, right, bottom = box
    least = TURNED * FACE_PIXELS
    if right - left < least or bottom - top < least:
        return (f"cube from ({left},{top}) to ({right},{bottom}), {right - left}x{bottom - top}: not turned "
                f"(at least {least:.0f}x{least:.0f} expected; the front face at rest is {FACE_PIXELS:.0f} wide)")
    return None


class DemoScreenshotTest(ProgramTestCase):
    def test_demo_without_a_display_saves_the_cube_turned(self):
        env = dict(without_display(), XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="velta-runtime-", dir=self.folder))
        demo = DemoCheckout(self.folder, self.PROGRAM, self.TEXTURE, env)
        run = subprocess.run([demo.script], cwd=self.folder, env=demo.env, capture_output=True, text=True,
                             timeout=120, preexec_fn=die_with_parent)
        screenshot = os.path.join(demo.release, "velta-screenshot.png")
        self.assertEqual((run.returncode, reports(run.stderr)), (0, []), run.stdout + run.stderr)
        self.assertIn(f"VELTA ended with status 0. Screenshot: {screenshot}", run.stdout)
        self.assertEqual(os.listdir(demo.scratch), [], "the script left its folders behind")
        image = read_png(screenshot)
        self.shots["demo-screenshot"] = image
        self.assertIsNone(turned_problem(image))


if __name__ == "__main__":
    unittest.main(verbosity=2)
