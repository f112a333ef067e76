"""Texture files good and bad, each given to the whole program: a bad or missing one ends with
"Initialization Failed." in one real message box, after the window is gone, and status 0; a good one
shows its picture on the front face at rest, upright and unmirrored."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cube import quadrant_mismatches  # noqa: E402
from picture import SIZE, header, pixels  # noqa: E402
from process import wait_until  # noqa: E402
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

INITIALIZATION_FAILED = "ERROR: Initialization Failed."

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


def unreadable(folder):
    path = os.path.join(folder, "qor.tga")
    with open(path, "wb") as file:
        file.write(GOOD["plain 24-bit"])
    os.chmod(path, 0)


REFUSED_FOLDERS = {"a folder named like the texture": lambda folder: os.mkdir(os.path.join(folder, "qor.tga"))}
if os.geteuid() != 0:
    # Root reads files whatever their mode.
    REFUSED_FOLDERS["an unreadable texture"] = unreadable


class TextureStory(StoryCase):
    def assert_refused(self, name):
        """One box says the start failed, the program ends with 0 once it is dismissed."""
        session = self.session
        session.dismiss_message_box()
        self.assert_clean_end(self.finish(), [INITIALIZATION_FAILED], name)

    def test_missing_texture_shows_one_box_once_the_window_is_gone(self):
        session = self.open_session("dialog_window")
        session.start(texture=None)
        box = session.wait_for_message_box()
        wait_until(lambda: session.windows() == [], "the window torn down before the report",
                   seen=lambda: f"the windows {session.windows()}")
        self.wait_for_picture(box, "box", lambda image: "nothing drawn in the box" if image.is_blank() else None)
        self.assertTrue(session.running(), "the program ended before the box was dismissed")
        self.assertEqual(session.message_box_windows(), [box], "more than one box")
        session.dismiss_message_box()
        self.assert_clean_end(self.finish(), [INITIALIZATION_FAILED], "the missing texture")
        self.assertEqual(session.windows(), [], "a VELTA window is left")

    def test_bad_files_are_refused(self):
        session = self.open_session()
        for name, data in BAD.items():
            with self.subTest(name):
                session.start(data)
                self.assert_refused(name)

    def test_folders_that_hold_no_readable_texture_are_refused(self):
        session = self.open_session()
        for name, prepare in REFUSED_FOLDERS.items():
            with self.subTest(name):
                session.start(texture=None, prepare=prepare)
                self.assert_refused(name)

    def test_picture_an_old_opengl_refuses(self):
        # OpenGL 1.1 takes only sides that are powers of two; Mesa plays such an OpenGL when told
        # to drop the extension that lifts the rule. The upload is refused: a failure, not a white cube.
        session = self.open_session("gl_override")
        old = {"MESA_EXTENSION_OVERRIDE": "-GL_ARB_texture_non_power_of_two"}
        session.start(header(width=300, height=200) + bytes(300 * 200 * 3), environment=old)
        self.assert_refused("300x200 on an OpenGL without non-power-of-two textures")

        session.start(GOOD["plain 24-bit"], environment=old)
        self.end_with_escape(self.window_at_focus())

    def test_good_files_show_their_picture(self):
        session = self.open_session()
        for name, data in GOOD.items():
            with self.subTest(name):
                session.start(data)
                window = session.wait_for_window()
                wrong = quadrant_mismatches(self.still_shot(window, f"texture-{name}"), name == "8-bit greyscale")
                self.assertEqual(wrong, [], f"{name}: the front face does not show the picture upright and unmirrored")
                self.end_with_escape(window)


load_tests = over_platforms(TextureStory)

if __name__ == "__main__":
    run_stories()
