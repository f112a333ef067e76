"""What the program's picture must show: the client area, the cube's front face at rest, the
light's effect, and the thresholds every story judges pictures by."""

from picture import QUADRANTS, grey

CLIENT = (640, 480)
# Mean channel differences: above CHANGED the cube has turned or its light changed, below SAME two
# pictures show the same.
CHANGED = 1.5
SAME = 0.5
# Frames drawn between two pictures that must be alike: enough for any motion to show.
STILL_SWAPS = 100
# The middle of the front face at rest, where the light's effect is measured.
CENTRE = (256, 176, 384, 304)
# Light 1 sits 2 units behind the eye: ambient 0.5 * 0.2 plus the global 0.2 * 0.2 plus diffuse 0.8
# head-on gives about 0.94 of the unlit texture in the middle of the face.
LIT_RATIO = (0.90, 0.97)
# The light has visibly come on once the face's brightness has changed by this share.
LIGHT_SHOWS = 0.02
# At rest the front face lies 5 units from the eye under a 45-degree field of view: its edge of 2
# covers this share of the client area's height, 2 / (2 * 5 * tan(22.5 degrees)), whatever the height.
FACE_SHARE = 2 / (2 * 5 * 0.41421356)
FACE_PIXELS = FACE_SHARE * CLIENT[1]
# Where the quadrants of the test picture show on the front face at rest, and how far off they may be.
PROBES = {"top-left": (270, 190), "top-right": (370, 190),
          "bottom-left": (270, 290), "bottom-right": (370, 290)}
QUADRANT_TOLERANCE = 8
# A pixel of the cube rather than of the black background.
LIT_PIXEL = 30


def texture_misses(image, texture):
    """Points over the inner part of the front face at rest where the client area's screenshot
    does not show the texture: with linear filtering each must lie within the range of the texels
    around the one it maps to."""
    centre_x, centre_y = CLIENT[0] / 2, CLIENT[1] / 2
    misses = []
    for fraction_y in (0.15, 0.35, 0.5, 0.65, 0.85):
        for fraction_x in (0.15, 0.35, 0.5, 0.65, 0.85):
            x = int(centre_x + (fraction_x - 0.5) * FACE_PIXELS)
            y = int(centre_y + (fraction_y - 0.5) * FACE_PIXELS)
            s, t = int(fraction_x * texture.width), int(fraction_y * texture.height)
            near = [texture.pixel(min(max(s + ds, 0), texture.width - 1),
                                  min(max(t + dt, 0), texture.height - 1))
                    for ds in range(-3, 4) for dt in range(-3, 4)]
            observed = image.pixel(x, y)
            for channel in range(3):
                low = min(p[channel] for p in near) - 12
                high = max(p[channel] for p in near) + 12
                if not low <= observed[channel] <= high:
                    misses.append(f"({x},{y}) channel {channel}: observed {observed[channel]}, "
                                  f"expected {low + 12}..{high - 12} (texel {s},{t})")
    return misses


def front_face_problem(image, texture):
    """What is wrong with the front face at rest, or None when it shows the texture."""
    if (image.width, image.height) != CLIENT:
        return f"a {image.width}x{image.height} picture, not the {CLIENT[0]}x{CLIENT[1]} client area"
    misses = texture_misses(image, texture)
    return "front face does not show the texture:\n" + "\n".join(misses) if misses else None


def quadrant_mismatches(image, greyscale=False):
    """Where the front face at rest does not show the test picture's quadrants upright and unmirrored."""
    wrong = []
    for quadrant, (x, y) in PROBES.items():
        expected = grey(QUADRANTS[quadrant]) if greyscale else QUADRANTS[quadrant]
        observed = image.pixel(x, y)
        if any(abs(o - e) > QUADRANT_TOLERANCE for o, e in zip(observed, expected)):
            wrong.append(f"{quadrant} at ({x},{y}): expected {expected}, observed {observed}")
    return wrong


def brightness(image):
    """Of the middle of the front face, the sum of the channels' means, in a client area of any
    size."""
    sizes = (image.width, image.height) * 2
    return sum(image.mean(*(round(edge * size / client) for edge, size, client in zip(CENTRE, sizes, CLIENT * 2))))


def first_frame_problem(image):
    """None once the program has drawn: the face covers the middle of the client area, which is
    black until the first frame."""
    return None if sum(image.mean(270, 190, 370, 290)) > 10 else "no frame drawn yet"


def cube_box(image):
    """The smallest rectangle holding every pixel brighter than the background."""
    rows = [y for y in range(image.height) if any(sum(image.pixel(x, y)) > LIT_PIXEL
                                                  for x in range(0, image.width, 4))]
    columns = [x for x in range(image.width) if any(sum(image.pixel(x, y)) > LIT_PIXEL
                                                    for y in range(0, image.height, 4))]
    if not rows or not columns:
        return None
    return columns[0], rows[0], columns[-1] + 1, rows[-1] + 1


def cube_problem(image, size):
    """What is wrong with the cube at rest in a picture of this size, or None: it must stand
    centred, as a square of the face's share of the height."""
    box = cube_box(image)
    if box is None:
        return f"no cube in the {size[0]}x{size[1]} picture"
    left, top, right, bottom = box
    face = FACE_SHARE * size[1]
    observed = f"cube from ({left},{top}) to ({right},{bottom}) in {size[0]}x{size[1]}"
    if abs((left + right) / 2 - size[0] / 2) >= 3 or abs((top + bottom) / 2 - size[1] / 2) >= 3:
        return f"{observed}: not centred"
    if abs((right - left) - face) >= 4 or abs((bottom - top) - face) >= 4:
        return f"{observed}: {right - left}x{bottom - top}, expected {face:.0f}x{face:.0f}"
    return None
