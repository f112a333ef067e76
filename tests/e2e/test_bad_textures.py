"""Texture files good and bad, each given to the whole program in a real X server: a bad one ends with
"Initialization Failed." in a real dialog and status 0, a good one shows the right picture."""

import os
import time
import unittest

from tga_files import SIZE, header, pixels, quadrant_mismatches
from xsession import ProgramTestCase, XServer, reports


GOOD = {
    "plain 24-bit": header() + pixels(),
    "32-bit with alpha": header(depth=32) + pixels(32),
    "8-bit greyscale": header(image_type=3, depth=8) + pixels(8),
    "image ID and colour map": header(id_length=5, map_type=1, map_length=4, map_entry_bits=24)
        + b"VELTA" + bytes(12) + pixels(),
    "top-left origin": header(descriptor=0x20) + pixels(top_down=True),
    "right-to-left": header(descriptor=0x10) + pixels(right_to_left=True),
}

BAD = {
    "empty file": b"",
    "truncated header": header()[:11],
    "truncated pixels": header() + pixels()[:SIZE * SIZE],
    "run-length encoded": header(image_type=10) + pixels(),
    "colour-mapped": header(image_type=1, depth=8, map_type=1, map_length=2, map_entry_bits=24)
        + bytes(6) + bytes(SIZE * SIZE),
    "no image data": header(image_type=0),
    "16-bit true-colour": header(depth=16) + bytes(SIZE * SIZE * 2),
    "8-bit true-colour": header(depth=8) + bytes(SIZE * SIZE),
    "24-bit greyscale": header(image_type=3, depth=24) + pixels(),
    "negative width": header(width=0x8000) + pixels(),
    "negative height": header(height=0xFFFF) + pixels(),
    "huge size in a short file": header(width=32767, height=32767, depth=32) + bytes(12),
    "larger than any texture": header(width=32767, height=2, depth=8, image_type=3) + bytes(32767 * 2),
}


class TextureFileTest(ProgramTestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XServer()

    @classmethod
    def tearDownClass(cls):
        cls.x.close()

    def run_program(self):
        return self.start_program(self.x.env, with_texture=False)

    def assert_refused(self, name):
        process = self.run_program()
        try:
            dialog = self.x.wait_for_window("ERROR")
        except AssertionError:
            status, stderr = self.finish(process)
            self.fail(f"{name}: no dialog; status {status}, stderr {stderr!r}")
        self.x.run("xdotool", "windowfocus", "--sync", str(dialog))
        self.x.run("xdotool", "key", "Return")
        status, stderr = self.finish(process)
        self.assertEqual((status, reports(stderr)), (0, ["ERROR: Initialization Failed."]), name)

    def test_bad_files_are_refused(self):
        for name, data in BAD.items():
            with self.subTest(name):
                with open(os.path.join(self.folder, "qor.tga"), "wb") as file:
                    file.write(data)
                self.assert_refused(name)

    def test_directory_named_like_the_texture_is_refused(self):
        os.mkdir(os.path.join(self.folder, "qor.tga"))
        self.assert_refused("directory")

    @unittest.skipIf(os.geteuid() == 0, "root reads files whatever their mode")
    def test_unreadable_file_is_refused(self):
        path = os.path.join(self.folder, "qor.tga")
        with open(path, "wb") as file:
            file.write(GOOD["plain 24-bit"])
        os.chmod(path, 0)
        self.assert_refused("unreadable")

    def test_good_files_show_their_picture(self):
        for name, data in GOOD.items():
            with self.subTest(name):
                with open(os.path.join(self.folder, "qor.tga"), "wb") as file:
                    file.write(data)
                process = self.run_program()
                window = self.x.wait_for_window("VELTA")
                time.sleep(0.5)
                image = self.x.screenshot(window)
                self.x.tap("Escape")
                status, stderr = self.finish(process)
                self.assertEqual((status, reports(stderr)), (0, []), name)
                wrong = quadrant_mismatches(image, greyscale=name == "8-bit greyscale")
                if wrong:
                    path = os.path.join(self.ARTIFACTS, f"texture-{name.replace(' ', '-')}.png")
                    image.save_png(path)
                    self.fail(f"{name}: " + "; ".join(wrong) + f" (screenshot {path})")


if __name__ == "__main__":
    unittest.main(verbosity=2)
