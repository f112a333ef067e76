"""The README's line for each picture tool besides ImageMagick and PIL (netpbm, ffmpeg,
GraphicsMagick), run as it stands on a four-quadrant PNG, true-colour and colour-mapped: the real program in a real
X server takes the qor.tga it makes and shows it on the front face at rest the right way up."""

import os
import re
import struct
import subprocess
import sys
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stories"))
from picture import QUADRANTS, SIZE, quadrant_colour  # noqa: E402
from programcase import reports  # noqa: E402
from test_own_picture import README, PictureTestCase, png  # noqa: E402

TOOLS = ("netpbm", "ffmpeg", "GraphicsMagick")
# Debian's own tools: other programs of these names may come first on a PATH.
TOOL_PATH = "/usr/bin:/bin"


def palette_png():
    """The four-quadrant picture as an 8-bit colour-mapped PNG, as painting programs save few colours."""
    colours = list(QUADRANTS.values())
    rows = b"".join(b"\0" + bytes(colours.index(quadrant_colour(x, y)) for x in range(SIZE))
                    for y in range(SIZE))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(colour) for colour in colours))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


PICTURES = {"true-colour PNG": png, "colour-mapped PNG": palette_png}


def readme_lines():
    """For each tool, the command of its README line that makes qor.tga from picture.png."""
    with open(README) as file:
        text = file.read()
    lines = {}
    for tool in TOOLS:
        found = re.findall(rf"^- {tool}: `([^`]*qor\.tga)`", text, re.M)
        if len(found) != 1:
            raise AssertionError(f"expected one README line for {tool}, found {found}")
        lines[tool] = found[0]
    return lines


class PictureToolTest(PictureTestCase):
    def test_readme_lines_of_other_tools_make_an_upright_texture(self):
        cases = [(tool, command, picture) for tool, command in readme_lines().items() for picture in PICTURES]
        for tool, command, picture in cases:
            with self.subTest(tool=tool, picture=picture):
                for name in ("picture.png", "qor.tga"):
                    if os.path.exists(os.path.join(self.folder, name)):
                        os.remove(os.path.join(self.folder, name))
                with open(os.path.join(self.folder, "picture.png"), "wb") as file:
                    file.write(PICTURES[picture]())
                made = subprocess.run(["/bin/sh", "-c", command], cwd=self.folder, capture_output=True,
                                      text=True, timeout=60, env=dict(os.environ, PATH=TOOL_PATH))
                self.assertEqual(made.returncode, 0, f"{command}:\n{made.stderr}")
                process = self.start_program(self.x.env, with_texture=False)
                image = self.shoot_at_rest_and_end(f"{tool} {picture}", lambda: process.poll() is not None)
                status, stderr = self.finish(process)
                self.assertEqual((status, reports(stderr)), (0, []), f"{tool}: {command}")
                self.check_front_face(image, f"{tool}: {command}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
