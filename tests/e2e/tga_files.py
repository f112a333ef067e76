"""Texture files for the end-to-end tests: a picture of four coloured quadrants in the TGA layouts
the reader takes and refuses, and where its quadrants show on the front face at rest."""

import struct


SIZE = 64
# Four quadrants, as they appear on screen: top-left, top-right, bottom-left, bottom-right.
QUADRANTS = {"top-left": (230, 40, 40), "top-right": (40, 200, 40),
             "bottom-left": (40, 60, 220), "bottom-right": (230, 220, 50)}
# The face spans about 232 pixels around the middle of the 640x480 client area.
PROBES = {"top-left": (270, 190), "top-right": (370, 190),
          "bottom-left": (270, 290), "bottom-right": (370, 290)}
TOLERANCE = 8


def quadrant_colour(x, y_from_top):
    vertical = "top" if y_from_top < SIZE // 2 else "bottom"
    horizontal = "left" if x < SIZE // 2 else "right"
    return QUADRANTS[f"{vertical}-{horizontal}"]


def header(image_type=2, depth=24, width=SIZE, height=SIZE, id_length=0, map_type=0,
           map_length=0, map_entry_bits=0, descriptor=0):
    return struct.pack("<BBBHHBHHHHBB", id_length, map_type, image_type, 0, map_length,
                       map_entry_bits, 0, 0, width, height, depth, descriptor)


def pixels(depth=24, top_down=False, right_to_left=False):
    rows = []
    for row in range(SIZE):
        y_from_top = row if top_down else SIZE - 1 - row
        line = []
        for column in range(SIZE):
            x = SIZE - 1 - column if right_to_left else column
            r, g, b = quadrant_colour(x, y_from_top)
            if depth == 8:
                line.append(bytes([(r * 30 + g * 59 + b * 11) // 100]))
            else:
                line.append(bytes([b, g, r]) + (b"\x80" if depth == 32 else b""))
        rows.append(b"".join(line))
    return b"".join(rows)


def grey(colour):
    return ((colour[0] * 30 + colour[1] * 59 + colour[2] * 11) // 100,) * 3


def quadrant_mismatches(image, greyscale=False):
    """Where the front face at rest does not show the quadrants upright and unmirrored."""
    wrong = []
    for quadrant, (x, y) in PROBES.items():
        expected = grey(QUADRANTS[quadrant]) if greyscale else QUADRANTS[quadrant]
        observed = image.pixel(x, y)
        if any(abs(o - e) > TOLERANCE for o, e in zip(observed, expected)):
            wrong.append(f"{quadrant} at ({x},{y}): expected {expected}, observed {observed}")
    return wrong
