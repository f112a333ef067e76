"""The web page as a user meets it outside the build: scripts/run-demo.sh --web on a machine without
a display saves headless Chromium's picture of the page with the cube's front face on it, and on a
desktop where no browser opens keeps serving the page and says to open it by hand, until Ctrl+C ends
it (status 130, whenever it comes); velta-web.zip, made by cpack, holds exactly the page's folder,
which runs as it is, and a README.txt whose command serves it."""

import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stories"))
from browser import PAGE_FILES, BrowserSession  # noqa: E402
from cube import CLIENT, front_face_problem  # noqa: E402
from picture import Image, read_tga  # noqa: E402
from process import WAIT_BOUND, wait_until, without_display  # noqa: E402

SOURCE = os.environ["VELTA_SOURCE_DIR"]
WEB_BUILD = os.path.join(SOURCE, "build", "web")
# The demo script builds the page first: the test command has built it, so the build has nothing to do.
BUILD_BOUND = 180
# A browser that does not open: xdg-open's status when its action failed.
NO_BROWSER = "#!/bin/sh\nexit 4\n"
# One that takes its time to fail, so that Ctrl+C comes while it runs.
SLOW_NO_BROWSER = "#!/bin/sh\nsleep 1\nexit 4\n"


def read_png(path):
    ppm = subprocess.run(["/usr/bin/convert", path, "ppm:-"], capture_output=True, check=True, timeout=30).stdout
    return Image.from_ppm(ppm)


def canvas_of(page):
    """The part of a picture of the page that the canvas takes, found by its black edges on the
    page's dark grey: from the first black pixel, as far right and down as they go."""
    black = (0, 0, 0)
    first = next(((x, y) for y in range(page.height) for x in range(page.width) if page.pixel(x, y) == black), None)
    if first is None:
        return None
    left, top = first
    right, bottom = left, top
    while right + 1 < page.width and page.pixel(right + 1, top) == black:
        right += 1
    while bottom + 1 < page.height and page.pixel(left, bottom + 1) == black:
        bottom += 1
    return page.crop(left, top, right - left + 1, bottom - top + 1)


def answer(url):
    """The body served at the address, or None while nothing serves it."""
    try:
        with urllib.request.urlopen(url, timeout=5) as response:
            return response.read()
    except OSError:
        return None


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebDemoTest(unittest.TestCase):
    def test_demo_without_a_display_saves_the_page_with_the_cube(self):
        screenshot = os.path.join(WEB_BUILD, "velta-screenshot.png")
        if os.path.exists(screenshot):
            os.remove(screenshot)
        env = dict(without_display(), XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="velta-runtime-"))
        run = subprocess.run([os.path.join(SOURCE, "scripts", "run-demo.sh"), "--web"], env=env,
                             capture_output=True, text=True, timeout=BUILD_BOUND)
        self.assertEqual(run.returncode, 0, run.stdout[-2000:] + run.stderr[-2000:])
        self.assertIn(f"Screenshot: {screenshot}", run.stdout)
        page = read_png(screenshot)
        canvas = canvas_of(page)
        self.assertIsNotNone(canvas, "no canvas on the page's picture")
        problem = front_face_problem(canvas, read_tga(os.path.join(WEB_BUILD, "qor.tga")))
        if problem:
            page.save_png(os.path.join(os.environ["VELTA_ARTIFACTS"], "web-demo-page.png"))
        self.assertIsNone(problem)

    def test_demo_on_a_desktop_without_a_browser_keeps_serving_until_ctrl_c(self):
        for case, browser, interrupt_after in (
                ("Ctrl+C once it has said to open the page by hand", NO_BROWSER, "by hand."),
                ("Ctrl+C while the browser is still opening", SLOW_NO_BROWSER, "Ctrl+C stops the server.")):
            with self.subTest(case):
                self.run_desktop_demo(browser, interrupt_after)

    def run_desktop_demo(self, browser, interrupt_after):
        tools = tempfile.mkdtemp(prefix="velta-no-browser-")
        self.addCleanup(shutil.rmtree, tools, ignore_errors=True)
        with open(os.path.join(tools, "xdg-open"), "w") as file:
            file.write(browser)
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        env = dict(without_display(), DISPLAY=":velta-desktop", PATH=tools + os.pathsep + os.environ["PATH"])
        demo = subprocess.Popen([os.path.join(SOURCE, "scripts", "run-demo.sh"), "--web"], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, bufsize=0)
        self.addCleanup(demo.stdout.close)
        self.addCleanup(demo.wait, 30)
        self.addCleanup(lambda: demo.poll() is None and demo.kill())
        said = self.read_until(demo, interrupt_after)
        address = re.search(r"VELTA is at (\S+) \(served from (\S+)\)", said)
        self.assertIsNotNone(address, said)
        url, site = address.groups()
        if browser == NO_BROWSER:
            self.assertIn(f"No browser opened: open {url} in a browser by hand.", said)
        self.assertIn(b"<title>VELTA</title>", answer(url) or b"", f"nothing served at {url}")

        demo.send_signal(signal.SIGINT)
        self.assertEqual(demo.wait(30), 130, "the demo's status after Ctrl+C")
        wait_until(lambda: answer(url) is None, f"the server at {url} stopping")
        self.assertFalse(os.path.exists(site), f"{site} stays after the demo")

    def read_until(self, process, end):
        """What the process has said once it has said the end given, within the build's bound. The
        pipe is read as it comes, unbuffered: lines already read into a buffer would not wake select."""
        said, deadline = b"", time.monotonic() + BUILD_BOUND
        while end.encode() not in said:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or process.poll() is not None:
                self.fail(f"the demo did not say {end!r} (status {process.poll()}):\n{said[-2000:].decode()}")
            if select.select([process.stdout], [], [], min(remaining, 1))[0]:
                said += os.read(process.stdout.fileno(), 65536)
        return said.decode()

    def test_zip_holds_the_page_folder_which_runs_as_it_is(self):
        subprocess.run(["cpack"], cwd=WEB_BUILD, capture_output=True, check=True, timeout=120)
        with zipfile.ZipFile(os.path.join(WEB_BUILD, "velta-web.zip")) as archive:
            self.assertIsNone(archive.testzip(), "a damaged member")
            self.assertEqual(sorted(archive.namelist()), sorted(PAGE_FILES + ("qor.tga", "README.txt")))
            folder = tempfile.mkdtemp(prefix="velta-web-zip-")
            archive.extractall(folder)
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "README.txt"), "rb") as file:
            readme = file.read().decode()
        self.assertNotIn("\n", readme.replace("\r\n", ""), "README.txt has line ends other than CR LF")

        # The README's command, for this folder and a port that is free, serves the page.
        command = re.search(r"^ +(python3 -m http.server .*)$", readme, re.MULTILINE)
        self.assertIsNotNone(command, "README.txt gives no command to serve the folder")
        port = free_port()
        arguments = command.group(1).replace("FOLDER", folder).replace(" 8000", f" {port}").split()
        server = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(server.wait, 30)
        self.addCleanup(server.terminate)
        page = wait_until(lambda: answer(f"http://127.0.0.1:{port}/velta.html"), "the README's server", WAIT_BOUND)
        self.assertIn(b"<title>VELTA</title>", page)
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
