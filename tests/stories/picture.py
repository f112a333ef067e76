"""Pictures for the stories: an RGB image read back from a screenshot or a TGA file, and the one
TGA writer of the Python tests, which makes the four-quadrant test picture in the layouts the
reader takes and refuses."""

import struct
import subprocess


class Image:
    """An RGB picture, top row first."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data):
        fields, position = [], 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position)
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        return Image(width, height, data[position + 1:position + 1 + width * height * 3])

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.rgb[offset:offset + 3])

    def crop(self, left, top, width, height):
        """The part of the picture in that rectangle, which must lie inside it."""
        if left < 0 or top < 0 or left + width > self.width or top + height > self.height:
            raise ValueError(f"{width}x{height}+{left}+{top} does not lie in the {self.width}x{self.height} picture")
        rows = [self.rgb[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height)]
        return Image(width, height, b"".join(rows))

    def mean(self, left, top, right, bottom):
        total, count = [0, 0, 0], 0
        for y in range(top, bottom):
            for x in range(left, right):
                for channel, value in enumerate(self.pixel(x, y)):
                    total[channel] += value
                count += 1
        return tuple(value / count for value in total)

    def difference(self, other):
        """Mean absolute difference of the channels, 0 to 255; pictures of different sizes differ wholly."""
        if (self.width, self.height) != (other.width, other.height):
            return 255.0
        return sum(abs(a - b) for a, b in zip(self.rgb, other.rgb)) / len(self.rgb)

    def is_blank(self):
        """True while the picture holds one colour only."""
        return self.rgb == self.rgb[:3] * (len(self.rgb) // 3)

    def save_png(self, path):
        header = f"P6 {self.width} {self.height} 255\n".encode()
        subprocess.run(["convert", "ppm:-", path], input=header + self.rgb, check=True, timeout=30)


def read_tga(path):
    """The uncompressed 24-bit bottom-left picture the build writes, as an Image (top row first)."""
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < 18:
        raise ValueError(f"{path}: shorter than a TGA header")
    id_length, image_type, depth = data[0], data[2], data[16]
    width = data[12] | data[13] << 8
    height = data[14] | data[15] << 8
    if image_type != 2 or depth != 24 or data[17] & 0x30:
        raise ValueError("expected a 24-bit bottom-left true-colour TGA")
    pixels = data[18 + id_length:]
    if len(pixels) < width * height * 3:
        raise ValueError(f"{path}: {len(pixels)} bytes of pixels for {width}x{height}")
    rows = []
    for row in range(height - 1, -1, -1):
        line = pixels[row * width * 3:(row + 1) * width * 3]
        rows.append(bytes(b for i in range(0, len(line), 3) for b in (line[i + 2], line[i + 1], line[i])))
    return Image(width, height, b"".join(rows))


SIZE = 64
# Four quadrants, as they appear on screen: top-left, top-right, bottom-left, bottom-right.
QUADRANTS = {"top-left": (230, 40, 40), "top-right": (40, 200, 40),
             "bottom-left": (40, 60, 220), "bottom-right": (230, 220, 50)}


def quadrant_colour(x, y_from_top):
    vertical = "top" if y_from_top < SIZE // 2 else "bottom"
    horizontal = "left" if x < SIZE // 2 else "right"
    return QUADRANTS[f"{vertical}-{horizontal}"]


def grey(colour):
    return ((colour[0] * 30 + colour[1] * 59 + colour[2] * 11) // 100,) * 3


def header(image_type=2, depth=24, width=SIZE, height=SIZE, id_length=0, map_type=0,
           map_length=0, map_entry_bits=0, descriptor=0):
    return struct.pack("<BBBHHBHHHHBB", id_length, map_type, image_type, 0, map_length,
                       map_entry_bits, 0, 0, width, height, depth, descriptor)


def pixels(depth=24, top_down=False, right_to_left=False):
    """The quadrant picture's pixels at 8 (grey), 24 or 32 bits, in the order the flags say."""
    rows = []
    for row in range(SIZE):
        y_from_top = row if top_down else SIZE - 1 - row
        line = []
        for column in range(SIZE):
            x = SIZE - 1 - column if right_to_left else column
            r, g, b = quadrant_colour(x, y_from_top)
            if depth == 8:
                line.append(bytes([grey((r, g, b))[0]]))
            else:
                line.append(bytes([b, g, r]) + (b"\x80" if depth == 32 else b""))
        rows.append(b"".join(line))
    return b"".join(rows)


def run_length(data, pixel_bytes, runs=True):
    """Pixels packed in run-length packets of at most 128 pixels: a run of one pixel repeated where
    it repeats (unless not runs), else the pixels as they are."""
    stored = [data[at:at + pixel_bytes] for at in range(0, len(data), pixel_bytes)]
    packed, at = bytearray(), 0
    while at < len(stored):
        count = 1
        while runs and at + count < len(stored) and count < 128 and stored[at + count] == stored[at]:
            count += 1
        if count > 1:
            packed += bytes([0x80 | count - 1]) + stored[at]
        else:
            while (at + count < len(stored) and count < 128
                   and not (runs and at + count + 1 < len(stored) and stored[at + count + 1] == stored[at + count])):
                count += 1
            packed += bytes([count - 1]) + b"".join(stored[at:at + count])
        at += count
    return bytes(packed)


# The quadrant picture's colours as a colour map of 24-bit entries, and its pixels as 8-bit
# indices into it, bottom row first.
COLOUR_MAP = b"".join(bytes(reversed(colour)) for colour in QUADRANTS.values())


def indices():
    order = list(QUADRANTS.values())
    return bytes(order.index(quadrant_colour(x, SIZE - 1 - row)) for row in range(SIZE) for x in range(SIZE))


QUADRANT_TGA = header() + pixels()
