"""The stories' keys, mouse and fingers as WebDriver's input actions, which classic WebDriver and
WebDriver BiDi take alike. A key or button held by one action stays down until a later action lets
it go, so a story's hold spans as many frames as it likes. The browser makes the KeyboardEvent's
key and code from the key's value, and the pointer events from the pointer's type."""

# WebDriver's key values: characters of its private-use table for keys that type nothing.
KEY_VALUES = {
    "Up": "\ue013",
    "Down": "\ue015",
    "Left": "\ue012",
    "Right": "\ue014",
    "l": "l",
    "F1": "\ue031",
    "Escape": "\ue00c",
    # The main keyboard's Return (code Enter), not the keypad's Enter.
    "Return": "\ue006",
}
# WebDriver's numbers of the mouse's buttons.
BUTTONS = {"left": 0, "right": 2}


def key_actions(down, key):
    """The action sources for one key going down or up on the keyboard."""
    return [{"type": "key", "id": "keyboard",
             "actions": [{"type": "keyDown" if down else "keyUp", "value": KEY_VALUES[key]}]}]


def pointer_source(name, pointer_type, kind, x, y, button):
    """One pointer's actions: moved to (x, y), in whole CSS pixels of the viewport, and for "down"
    or "up" its button pressed or let go there."""
    actions = [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport", "duration": 0}]
    if kind != "move":
        actions.append({"type": "pointerDown" if kind == "down" else "pointerUp", "button": BUTTONS[button]})
    return {"type": "pointer", "id": name, "parameters": {"pointerType": pointer_type}, "actions": actions}


def mouse_actions(kind, x, y, button):
    return [pointer_source("mouse", "mouse", kind, x, y, button)]


def touch_actions(kind, points):
    """Each finger a touch pointer of its own, its presses kept apart from the mouse's."""
    return [pointer_source(f"finger{finger}", "touch", kind, x, y, "left") for finger, (x, y) in points.items()]
