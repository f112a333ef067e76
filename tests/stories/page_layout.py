"""What the page's layout must be on any screen, judged from a session's page_layout(): the canvas
and the keys inside the viewport and apart, nothing to scroll sideways, the canvas 4:3 and as large
as fits up to the program's own size, and a drawing buffer of the size shown in device pixels."""

from cube import CLIENT

# How far below the largest 4:3 size that fits the canvas may stay, in CSS pixels of width.
FIT_TOLERANCE = 8
# A drawing buffer is the size shown times the pixel density, rounded.
ROUNDING = 0.5
# How far past an edge a box may reach, in CSS pixels: an engine may give boxes in single precision
# (Firefox does), so that one laid out up to an edge ends a hair past it.
EDGE = 0.001


def box_text(box):
    return f"{box['width']:g}x{box['height']:g} at ({box['left']:g},{box['top']:g})"


def inside(box, width, height):
    return (box["left"] >= -EDGE and box["top"] >= -EDGE and box["left"] + box["width"] <= width + EDGE
            and box["top"] + box["height"] <= height + EDGE)


def overlap(one, other):
    """Whether the boxes share more than a hair's breadth (EDGE) each way."""
    return (one["left"] < other["left"] + other["width"] - EDGE and other["left"] < one["left"] + one["width"] - EDGE
            and one["top"] < other["top"] + other["height"] - EDGE
            and other["top"] < one["top"] + one["height"] - EDGE)


def largest_fit(layout):
    """The width of the largest 4:3 canvas that leaves the keys in view, up to the program's 640."""
    viewport = layout["viewport"]
    return min(CLIENT[0], viewport["client_width"], (viewport["height"] - layout["keys"]["height"]) * 4 / 3)


def buffer_problem(layout):
    """What is wrong with the drawing buffer against the size the canvas shows at, or None."""
    canvas, buffer, ratio = layout["canvas"], layout["buffer"], layout["viewport"]["ratio"]
    if (abs(buffer["width"] - canvas["width"] * ratio) > ROUNDING
            or abs(buffer["height"] - canvas["height"] * ratio) > ROUNDING):
        return (f"a {buffer['width']}x{buffer['height']} drawing buffer under a canvas of {box_text(canvas)} "
                f"at {ratio} device pixels a CSS pixel")
    return None


def layout_problems(layout, device):
    """Everything wrong with the page laid out on a device of this viewport size and pixel density
    (width, height, ratio), outside full screen."""
    viewport, canvas = layout["viewport"], layout["canvas"]
    if canvas is None:
        return ["no canvas shown"]
    problems = []
    width, height = viewport["width"], viewport["height"]
    if (width, height) != tuple(device[:2]):
        problems.append(f"laid out in a {width}x{height} viewport, not the device's {device[0]}x{device[1]}")
    if viewport["ratio"] != device[2]:
        problems.append(f"{viewport['ratio']} device pixels a CSS pixel, not the device's {device[2]}")
    if viewport["scale"] != 1:
        problems.append(f"zoomed to {viewport['scale']}")
    if viewport["scroll_width"] > viewport["client_width"]:
        problems.append(f"{viewport['scroll_width']} px wide in a viewport of {viewport['client_width']}: "
                        "it scrolls sideways")
    parts = {"canvas": canvas, "keys": layout["keys"]}
    parts.update((f"button {name}", button["box"]) for name, button in layout["buttons"].items())
    for name, box in parts.items():
        if not inside(box, width, height):
            problems.append(f"{name} {box_text(box)} is not wholly inside the {width}x{height} viewport")
    for name, button in layout["buttons"].items():
        if overlap(button["box"], canvas):
            problems.append(f"button {name} {box_text(button['box'])} covers the canvas {box_text(canvas)}")
    if abs(canvas["width"] * 3 - canvas["height"] * 4) > 1:
        problems.append(f"the canvas {box_text(canvas)} is not 4:3")
    largest = largest_fit(layout)
    if largest >= CLIENT[0]:
        if (canvas["width"], canvas["height"]) != CLIENT:
            problems.append(f"the canvas {box_text(canvas)} is not the program's {CLIENT[0]}x{CLIENT[1]}, "
                            "which fits")
    elif not largest - FIT_TOLERANCE <= canvas["width"] <= largest:
        problems.append(f"the canvas {box_text(canvas)}: the largest 4:3 width that fits above the "
                        f"{layout['keys']['height']:g} px of keys is {largest:.1f}")
    problems.extend(filter(None, [buffer_problem(layout)]))
    return problems


def full_screen_problems(layout):
    """Everything wrong with the canvas in full screen: it fills the screen, sharply."""
    canvas, screen = layout["canvas"], layout["screen"]
    if canvas is None:
        return ["no canvas shown"]
    problems = [] if layout["full_screen"] else ["the canvas is not in full screen"]
    if (canvas["left"], canvas["top"], canvas["width"], canvas["height"]) != (0, 0, screen["width"], screen["height"]):
        problems.append(f"the canvas {box_text(canvas)} does not fill the {screen['width']}x{screen['height']} screen")
    problems.extend(filter(None, [buffer_problem(layout)]))
    return problems
