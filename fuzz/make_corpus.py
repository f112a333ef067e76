#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: small TGA files of our own, accepted and refused ones."""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "corpus")
# The headers come from the tests' one TGA writer.
sys.path.insert(0, os.path.join(HERE, "..", "tests", "stories"))
import picture  # noqa: E402


def header(image_type, width, height, depth, descriptor=0, id_length=0, map_type=0,
           map_length=0, map_entry_size=0):
    return picture.header(image_type, depth, width, height, id_length, map_type, map_length,
                          map_entry_size, descriptor)


def pattern(count):
    return bytes((i * 37 + 11) & 0xff for i in range(count))


FILES = {
    "true_colour_24_2x2.tga": header(2, 2, 2, 24) + bytes(range(10, 130, 10)),
    "true_colour_32_alpha_2x1.tga": header(2, 2, 1, 32, 8) + bytes(range(1, 9)),
    "grey_8_3x3.tga": header(3, 3, 3, 8) + bytes(range(1, 10)),
    "top_left_24_3x2.tga": header(2, 3, 2, 24, 0x20) + pattern(18),
    "right_to_left_grey_3x3.tga": header(3, 3, 3, 8, 0x10) + pattern(9),
    "top_right_32_2x2.tga": header(2, 2, 2, 32, 0x38) + pattern(16),
    "image_id_24_2x1.tga": header(2, 2, 1, 24, id_length=6) + b"VELTA!" + pattern(6),
    "colour_map_24_2x1.tga": header(2, 2, 1, 24, map_type=1, map_length=3, map_entry_size=15)
    + pattern(6) + pattern(6),
    "empty_24_0x4.tga": header(2, 0, 4, 24),
    "larger_24_16x16.tga": header(2, 16, 16, 24) + pattern(16 * 16 * 3),
    # About 100 KB of pixels, so that inputs this long get fuzzed too.
    "two_chunks_24_182x182.tga": header(2, 182, 182, 24) + pattern(182 * 182 * 3),
    "footer_24_4x4.tga": header(2, 4, 4, 24) + pattern(48) + struct.pack("<II", 0, 0)
    + b"TRUEVISION-XFILE.\0",
    "run_length_10.tga": header(10, 2, 2, 24) + bytes([0x81, 1, 2, 3, 0x81, 4, 5, 6]),
    "truncated_pixels_24_4x4.tga": header(2, 4, 4, 24) + pattern(20),
    "huge_32.tga": header(2, 0x7fff, 0x7fff, 32, 8) + pattern(12),
}


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(FOLDER, name), "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
