"""The web page as a user meets it outside the build: scripts/run-demo.sh --web on a machine without
a display saves headless Chromium's picture of the page with the cube's front face on it, and
velta-web.zip, made by cpack, holds exactly the page's folder, which runs as it is."""

import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stories"))
from browser import PAGE_FILES, BrowserSession  # noqa: E402
from cube import CLIENT, front_face_problem  # noqa: E402
from picture import Image, read_tga  # noqa: E402
from process import without_display  # noqa: E402

SOURCE = os.environ["VELTA_SOURCE_DIR"]
WEB_BUILD = os.path.join(SOURCE, "build", "web")


def read_png(path):
    ppm = subprocess.run(["/usr/bin/convert", path, "ppm:-"], capture_output=True, check=True, timeout=30).stdout
    return Image.from_ppm(ppm)


class WebDemoTest(unittest.TestCase):
    def test_demo_without_a_display_saves_the_page_with_the_cube(self):
        screenshot = os.path.join(WEB_BUILD, "velta-screenshot.png")
        if os.path.exists(screenshot):
            os.remove(screenshot)
        env = dict(without_display(), XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="velta-runtime-"))
        run = subprocess.run([os.path.join(SOURCE, "scripts", "run-demo.sh"), "--web"], env=env,
                             capture_output=True, text=True, timeout=600)
        self.assertEqual(run.returncode, 0, run.stdout[-2000:] + run.stderr[-2000:])
        self.assertIn(f"Screenshot: {screenshot}", run.stdout)
        page = read_png(screenshot)
        canvas = page.crop(0, 0, *CLIENT)
        problem = front_face_problem(canvas, read_tga(os.path.join(WEB_BUILD, "qor.tga")))
        if problem:
            canvas.save_png(os.path.join(os.environ["VELTA_ARTIFACTS"], "web-demo-canvas.png"))
        self.assertIsNone(problem)

    def test_zip_holds_the_page_folder_which_runs_as_it_is(self):
        subprocess.run(["cpack"], cwd=WEB_BUILD, capture_output=True, check=True, timeout=300)
        with zipfile.ZipFile(os.path.join(WEB_BUILD, "velta-web.zip")) as archive:
            self.assertIsNone(archive.testzip(), "a damaged member")
            self.assertEqual(sorted(archive.namelist()), sorted(PAGE_FILES + ("qor.tga",)))
            folder = tempfile.mkdtemp(prefix="velta-web-zip-")
            archive.extractall(folder)
        session = BrowserSession("web zip", build=folder)
        self.addCleanup(session.close)
        session.start()
        window = session.wait_for_window()
        texture = read_tga(os.path.join(folder, "qor.tga"))
        session.wait_frames(2, "frames from the unpacked page")
        self.assertIsNone(front_face_problem(session.screenshot(window), texture))
        session.focus(window)
        session.key_down("Escape")
        try:
            self.assertEqual(session.wait_end(), 0)
        finally:
            session.key_up("Escape")


if __name__ == "__main__":
    unittest.main(verbosity=2)
