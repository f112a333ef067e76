"""The stories' keys as WebDriver's input actions, which classic WebDriver and WebDriver BiDi
take alike: a key held by one action stays down until a later action lets it go, so a story's
hold spans as many frames as it likes. The browser makes the KeyboardEvent's key and code from
the key's value."""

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


def key_actions(down, key):
    """The action sources for one key going down or up on the keyboard."""
    return [{"type": "key", "id": "keyboard",
             "actions": [{"type": "keyDown" if down else "keyUp", "value": KEY_VALUES[key]}]}]
