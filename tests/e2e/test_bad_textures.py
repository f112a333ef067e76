"""Texture files good and bad, each given to the whole program in a real X server: a bad one ends with
"Initialization Failed." in a real dialog and status 0, a good one shows the right picture."""

import os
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

    def run_program(self, env=None):
        return self.start_program(env or self.x.env, with_texture=False)

    def write_texture(self, data):
        with open(os.path.join(self.folder, "qor.tga"), "wb") as file:
            file.write(data)

    def assert_refused(self, name, env=None):
        process = self.run_program(env)
        try:
            dialog = self.x.wait_for_window("ERROR")
        except AssertionError:
            if process.poll() is None:
                process.kill()
                self.fail(f"{name}: no dialog, and the program runs on as if the picture were good")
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

    def test_picture_an_old_opengl_refuses(self):
        # OpenGL 1.1 takes only sides that are powers of two; Mesa plays such an OpenGL when told
        # to drop the extension that lifts the rule. The upload is refused: a failure, not a white cube.
        env = dict(self.x.env, MESA_EXTENSION_OVERRIDE="-GL_ARB_texture_non_power_of_two")
        self.write_texture(header(width=300, height=200) + bytes(300 * 200 * 3))
        self.assert_refused("300x200 on an OpenGL without non-power-of-two textures", env)

        self.write_texture(GOOD["plain 24-bit"])
        process = self.run_program(env)
        self.x.wait_for_focus(self.x.wait_for_window("VELTA"))
        status, stderr = self.press_to_end(self.x, "Escape", process)
        self.assertEqual((status, reports(stderr)), (0, []), "64x64 on the same OpenGL")

    def test_good_files_show_their_picture(self):
        for name, data in GOOD.items():
            with self.subTest(name):
                with open(os.path.join(self.folder, "qor.tga"), "wb") as file:
                    file.write(data)
                process = self.run_program()
                window = self.x.wait_for_window("VELTA")
                greyscale = name == "8-bit greyscale"
                # Until the first frame the window shows nothing; a wrong picture stays wrong.
                self.wait_for_picture(self.x, window, f"texture-{name.replace(' ', '-')}",
                                      lambda image: "; ".join(quadrant_mismatches(image, greyscale)))
                self.x.wait_for_focus(window)
                status, stderr = self.press_to_end(self.x, "Escape", process)
                self.assertEqual((status, reports(stderr)), (0, []), name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
