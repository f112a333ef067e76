"""A picture of the user's own, made as the README says and given to scripts/run-demo.sh: the real
program in a real X server shows it on the front face at rest the right way up and not mirrored,
and nobody's file is written over."""

import hashlib
import os
import re
import shlex
import struct
import subprocess
import sys
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stories"))
from cube import first_frame_problem, quadrant_mismatches  # noqa: E402
from demo_checkout import IMAGEMAGICK, SOURCE, DemoCheckout  # noqa: E402
from picture import SIZE, header, pixels, quadrant_colour  # noqa: E402
from process import die_with_parent  # noqa: E402
from programcase import ProgramTestCase, reports  # noqa: E402
from xserver import XServer  # noqa: E402

README = os.path.join(SOURCE, "README.md")
# Debian's own Python (with python3-pil): another program of this name may come first on a PATH.
PYTHON = "/usr/bin/python3"


def png():
    """The four-quadrant picture as an 8-bit RGB PNG, top row first."""
    rows = b"".join(b"\0" + bytes(channel for x in range(SIZE) for channel in quadrant_colour(x, y))
                    for y in range(SIZE))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def readme_recipes():
    """The README's commands that make qor.tga from picture.png, as argument lists."""
    with open(README) as file:
        text = file.read()
    imagemagick = re.findall(r"^convert .*qor\.tga$", text, re.M)
    pil = re.findall(r"`(python3 -c '[^`]*qor\.tga[^`]*')`", text)
    if len(imagemagick) != 1 or len(pil) != 1:
        raise AssertionError(f"expected one ImageMagick and one PIL recipe in the README, found "
                             f"{imagemagick} and {pil}")
    return {"ImageMagick": [IMAGEMAGICK] + shlex.split(imagemagick[0])[1:],
            "PIL": [PYTHON] + shlex.split(pil[0])[1:]}


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def snapshot(folder):
    """Every file under a folder with its content and modification time."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            files[os.path.relpath(path, folder)] = (digest(path), os.stat(path).st_mtime_ns)
    return files


class PictureTestCase(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.x = XServer()
        self.addCleanup(self.x.close)

    def shoot_at_rest_and_end(self, name, ended):
        """Screenshot of the program's first frame at rest, then Escape held until ended() is true."""
        window = self.x.wait_for_window("VELTA")
        image = self.wait_for_picture(self.x, window, name, first_frame_problem)
        self.x.wait_for_focus(window)
        self.press(self.x, "Escape", ended, "the program ending on Escape")
        return image

    def check_front_face(self, image, name):
        wrong = quadrant_mismatches(image)
        self.assertFalse(wrong, f"{name}: the picture is not shown the right way up:\n" + "\n".join(wrong))


class ReadmeRecipeTest(PictureTestCase):
    def test_readme_recipes_make_an_upright_texture(self):
        for name, recipe in readme_recipes().items():
            with self.subTest(name):
                with open(os.path.join(self.folder, "picture.png"), "wb") as file:
                    file.write(png())
                subprocess.run(recipe, cwd=self.folder, check=True, timeout=60)
                process = self.start_program(self.x.env, with_texture=False)
                image = self.shoot_at_rest_and_end(name, lambda: process.poll() is not None)
                status, stderr = self.finish(process)
                self.assertEqual((status, reports(stderr)), (0, []), name)
                self.check_front_face(image, shlex.join(recipe))


class DemoScriptTest(PictureTestCase):
    """The demo script in a copy of the checkout (demo_checkout.py) on the test's display."""

    def setUp(self):
        super().setUp()
        demo = DemoCheckout(self.folder, self.PROGRAM, self.TEXTURE, self.x.env)
        self.checkout, self.scratch, self.env, self.script = demo.root, demo.scratch, demo.env, demo.script
        self.user = os.path.join(self.folder, "pictures")
        os.mkdir(self.user)

    def start_script(self, *args, env=None):
        process = subprocess.Popen([self.script, *args],
                                   cwd=self.user, env=env or self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, preexec_fn=die_with_parent)
        self.addCleanup(self.stop_program, process)
        return process

    def program_folder(self, script):
        """The working folder of the program the script started."""
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            try:
                with open(f"/proc/{script.pid}/task/{script.pid}/children") as file:
                    children = file.read().split()
                for child in children:
                    if os.path.basename(os.readlink(f"/proc/{child}/exe")) == "velta":
                        return os.readlink(f"/proc/{child}/cwd")
            except OSError:
                pass
            time.sleep(0.05)
        self.fail("the script started no program within 15 s")

    def run_script(self, *args):
        """Runs the script on the test's display; returns the program's folder and the picture there."""
        before = {"build": snapshot(os.path.join(self.checkout, "build")), "user": snapshot(self.user)}
        script = self.start_script(*args)
        folder = self.program_folder(script)
        texture = digest(os.path.join(folder, "qor.tga"))
        image = self.shoot_at_rest_and_end("demo " + " ".join(args), lambda: script.poll() is not None)
        try:
            out, err = script.communicate(timeout=15)
        except subprocess.TimeoutExpired:
            self.fail("the demo script did not end within 15 s of Escape")
        self.assertEqual((script.returncode, reports(err)), (0, []), err)
        self.assertFalse(folder.startswith(self.checkout + os.sep), f"the program ran in {folder}")
        self.assertFalse(folder.startswith(self.user + os.sep) or folder == self.user,
                         f"the program ran in the user's folder {folder}")
        self.assertEqual(os.listdir(self.scratch), [], "the script left its folder behind")
        self.assertEqual(snapshot(os.path.join(self.checkout, "build")), before["build"],
                         "the script changed the build's files")
        self.assertEqual(snapshot(self.user), before["user"], "the script changed the user's files")
        return texture, image

    def test_pictures_given_to_the_demo(self):
        with open(os.path.join(self.user, "holiday.png"), "wb") as file:
            file.write(png())
        with open(os.path.join(self.user, "qor.tga"), "wb") as file:
            # Stored top row first, and marked so.
            file.write(header(descriptor=0x20) + pixels(top_down=True))
        with open(os.path.join(self.user, "photo.TGA"), "wb") as file:
            file.write(header() + pixels())
        # Run-length files as two real tools write them by default: colour-mapped from the bottom
        # row (netpbm), true-colour from the top row (ffmpeg).
        subprocess.run("pngtopam holiday.png | pamtotga >netpbm.tga && ffmpeg -loglevel error -i holiday.png "
                       "ffmpeg.tga", shell=True, cwd=self.user, check=True, timeout=60,
                       env=dict(os.environ, PATH="/usr/bin:/bin"))
        for name, kind in (("netpbm.tga", 9), ("ffmpeg.tga", 10)):
            with open(os.path.join(self.user, name), "rb") as file:
                self.assertEqual(file.read(3)[2], kind, f"{name} is not of the run-length kind meant")
        cases = {"PNG, converted": (["holiday.png"], None),
                 "run-length colour-mapped TGA, converted": (["netpbm.tga"], None),
                 "run-length top-left TGA, converted": (["ffmpeg.tga"], None),
                 "top-left TGA, as it is": (["qor.tga"], digest(os.path.join(self.user, "qor.tga"))),
                 "bottom-left TGA by its full path, as it is": (
                     [os.path.join(self.user, "photo.TGA")], digest(os.path.join(self.user, "photo.TGA")))}
        for name, (args, used) in cases.items():
            with self.subTest(name):
                texture, image = self.run_script(*args)
                if used is not None:
                    self.assertEqual(texture, used, "the TGA was not used as it is")
                self.check_front_face(image, name)

    def test_no_picture_uses_the_builds_texture(self):
        texture, _ = self.run_script()
        self.assertEqual(texture, digest(self.TEXTURE))

    def test_bad_arguments_start_nothing(self):
        with open(os.path.join(self.user, "broken.png"), "wb") as file:
            file.write(png()[:40])
        cases = {"missing picture": (["nowhere.png"], "cannot read the picture nowhere.png"),
                 "two pictures": (["a.png", "b.png"], "usage:"),
                 "broken picture": (["broken.png"], "ImageMagick could not convert")}
        for name, (args, message) in cases.items():
            with self.subTest(name):
                script = self.start_script(*args)
                _, err = script.communicate(timeout=60)
                self.assertNotEqual(script.returncode, 0, name)
                self.assertIn(message, err, name)
                self.assertEqual(self.x.find_windows("VELTA"), [], name)
                self.assertEqual(os.listdir(self.scratch), [], f"{name}: the script left its folder behind")


if __name__ == "__main__":
    unittest.main(verbosity=2)
