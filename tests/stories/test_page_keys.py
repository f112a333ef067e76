"""The page's on-screen keys, pressed as visitors press them: with a finger on a phone's touch screen,
and with the mouse. Each is the key it stands for, held while pressed: Right held until the cube
turns, and it spins on; L lights the cube and puts the light out again; F1 brings a new canvas
with the cube as it was, unlit; Escape ends the program. A finger keeps its key wherever it slides
until it lifts, a mouse lets go as it leaves the key; holding a key selects nothing, its menu is
cancelled, and swipes and pinches on the keys neither scroll nor zoom the page."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cube import CHANGED, CLIENT, LIGHT_SHOWS, brightness, cube_problem, front_face_problem  # noqa: E402
from picture import Image, read_tga  # noqa: E402
from process import wait_until  # noqa: E402
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

# A phone turned on its side, where the page is taller than the screen: a swipe could scroll it.
PHONE = (844, 390, 3, True)
# Frames the program draws with L down, enough for the pass that switches the light and the
# frame after it.
LIGHT_SWAPS = 3
# What the keys hear, recorded by the story in the page: each key event the page's window gets,
# and each context menu, with whether it was cancelled.
RECORDER = """
(() => {
  window.heard = [];
  for (const kind of ["keydown", "keyup"])
    window.addEventListener(kind, event => heard.push(`${kind} ${event.code}`));
  window.addEventListener("contextmenu", event => heard.push(`contextmenu ${event.defaultPrevented}`));
  return true;
})()
"""
# How long a visitor's long press lasts.
LONG_PRESS = 1.0
# A swipe or a pinch: this many moves of this many CSS pixels each.
GESTURE_MOVES = 10
GESTURE_STEP = 15


def as_bright_as(image, other):
    """The picture with its channels scaled to the other's mean brightness."""
    scale = sum(other.rgb) / max(sum(image.rgb), 1)
    return Image(image.width, image.height, bytes(min(255, round(value * scale)) for value in image.rgb))


class PageKeyStory(StoryCase):
    def start(self, *needs, screen=None, paced=None):
        session = self.open_session("page", *needs)
        if screen:
            session.set_screen(*screen)
        session.start(paced=paced)
        window = self.window_at_focus()
        texture = read_tga(os.environ["VELTA_TEXTURE"])

        def problem(image):
            size = (image.width, image.height)
            return front_face_problem(image, texture) if size == CLIENT else cube_problem(image, size)
        rest = self.wait_for_picture(window, "rest", problem)
        return session, window, rest

    def button_down(self, name, pointer):
        x, y = self.session.button_centre(name)
        if pointer == "finger":
            self.session.finger_down(x, y)
        else:
            self.session.mouse_down(x, y)

    def button_up(self, pointer):
        if pointer == "finger":
            self.session.finger_up()
        else:
            self.session.mouse_up()

    def press_button(self, name, pointer, until, what):
        self.button_down(name, pointer)
        try:
            return wait_until(until, f"{what} on {self.platform.name}")
        finally:
            self.button_up(pointer)

    def around_press(self, window, name, pointer, shot, until):
        """Pictures just before the button goes down and once until() holds with it down: the
        program is stopped at a swap for each, so that the cube hardly turns between them."""
        session = self.session
        session.pause()
        before = self.shot(window, f"{shot}-before")
        self.button_down(name, pointer)
        try:
            session.resume()
            window = until()
            session.pause()
            after = self.shot(window, f"{shot}-after")
        finally:
            session.resume()
            self.button_up(pointer)
        return before, after

    def assert_light(self, window, pointer, name, lit):
        """L pressed darkens the turning cube's face if lit, brightens it if not. (The main story
        judges by how much, at rest.)"""
        session = self.session
        before, after = self.around_press(window, "KeyL", pointer, f"{pointer}-{name}",
                                          lambda: session.wait_frames(LIGHT_SWAPS) and window)
        ratio = brightness(after) / brightness(before)
        self.assert_light_change(ratio, lit, f"L by {pointer} {name}")

    def assert_light_change(self, ratio, lit, what):
        shows = ratio < 1 - LIGHT_SHOWS if lit else ratio > 1 + LIGHT_SHOWS
        self.assertTrue(shows, f"{what}: the face's brightness changed by {ratio:.3f}, "
                               f"{'darker' if lit else 'brighter'} by {LIGHT_SHOWS} expected")

    def drive(self, pointer, rest, window):
        session = self.session
        self.press_button("ArrowRight", pointer, lambda: session.screenshot(window).difference(rest) > CHANGED,
                          f"the cube turning with Right held by {pointer}")
        self.assert_keeps_changing(window, f"{pointer}-spinning")

        self.assert_light(window, pointer, "lit", lit=True)
        self.assert_light(window, pointer, "unlit", lit=False)
        self.assert_light(window, pointer, "lit-again", lit=True)

        windows_drawn = session.frame_windows()

        def new_window_drawn():
            new = session.wait_for_window(other_than=(window,))
            wait_until(lambda: session.frame_windows() > windows_drawn, "the new canvas's first frame", step=0.001)
            return new

        before, after = self.around_press(window, "F1", pointer, f"{pointer}-F1", new_window_drawn)
        # The light is on before F1 and off after it: the pose is judged as if it were not.
        kept, lost = as_bright_as(after, before).difference(before), after.difference(rest)
        self.assertLess(kept, lost / 2, f"F1 by {pointer} lost the cube's angle: its first frame, made as bright as "
                                        f"the last before F1, differs from it by {kept:.2f}, from the cube at rest "
                                        f"by {lost:.2f}")
        self.assert_light_change(brightness(after) / brightness(before), False,
                                 f"F1 by {pointer}, the new canvas unlit")
        window = session.wait_for_window()
        self.assert_keeps_changing(window, f"{pointer}-spinning-after-F1")

        self.press_button("Escape", pointer, lambda: not session.running(), f"the program ending on Escape by {pointer}")
        self.assert_clean_end(self.finish(), what=f"Escape by {pointer}")

    # Paced, as F1's first frame is judged against the last before it: unpaced, a spinning cube
    # turns on through many frames while a screenshot is taken.
    def test_a_finger_on_the_keys_steers_as_the_keys_do(self):
        session, window, rest = self.start("touch", "screen_emulation", screen=PHONE, paced=True)
        self.drive("finger", rest, window)

    def test_the_mouse_on_the_keys_steers_as_the_keys_do(self):
        session, window, rest = self.start(paced=True)
        self.drive("mouse", rest, window)

    def heard(self):
        return self.session.browser.evaluate("heard.splice(0)")

    def on_canvas(self):
        """A point on the canvas, near its top left corner."""
        return self.session.page_layout()["canvas"]["left"] + 10, 10

    def test_a_finger_holds_its_key_until_it_lifts(self):
        session, window, _ = self.start("touch", "screen_emulation", screen=PHONE)
        session.browser.evaluate(RECORDER)
        canvas_x, canvas_y = self.on_canvas()
        up_x, up_y = session.button_centre("ArrowUp")
        session.finger_down(up_x, up_y)
        session.finger_move(canvas_x, canvas_y)
        self.assertEqual(self.heard(), ["keydown ArrowUp"], "a finger sliding off its key")
        down_x, down_y = session.button_centre("ArrowDown")
        session.finger_down(down_x, down_y, finger=1)
        session.finger_up()
        self.assertEqual(self.heard(), ["keydown ArrowDown", "keyup ArrowUp"], "two fingers, the first lifted")
        session.finger_up(finger=1)
        self.assertEqual(self.heard(), ["keyup ArrowDown"], "the second finger lifted")
        self.end_with_escape(window)

    def test_a_mouse_lets_its_key_go_as_it_leaves(self):
        session, window, _ = self.start()
        session.browser.evaluate(RECORDER)
        canvas_x, canvas_y = self.on_canvas()
        session.mouse_down(*session.button_centre("ArrowDown"))
        session.mouse_move(canvas_x, canvas_y)
        self.assertEqual(self.heard(), ["keydown ArrowDown", "keyup ArrowDown"], "the mouse leaving its key")
        session.mouse_up()
        self.assertEqual(self.heard(), [], "the mouse let go after leaving")
        self.end_with_escape(window)

    def test_holding_selects_nothing_and_opens_no_menu(self):
        session, window, _ = self.start("touch", "screen_emulation", screen=PHONE)
        session.browser.evaluate(RECORDER)
        # The drivers' touches make neither a selection nor a menu of a long press (Chromium's
        # emulated touch screen and Firefox's alike): the mouse's ways to both stand in, a right
        # click and a drag across the keys.
        x, y = session.button_centre("KeyL")
        session.finger_down(x, y)
        time.sleep(LONG_PRESS)
        session.finger_up()
        session.mouse_down(x, y, button="right")
        session.mouse_up()
        # Along the line of words below the keys' buttons.
        keys = session.page_layout()["keys"]
        line = keys["top"] + keys["height"] - 12
        session.mouse_down(keys["left"] + 8, line)
        session.mouse_move(keys["left"] + keys["width"] - 8, line)
        session.mouse_up()
        self.assertEqual(session.browser.evaluate("getSelection().toString()"), "", "text selected on the keys")
        self.assertEqual(self.heard(), ["keydown KeyL", "keyup KeyL", "contextmenu true"],
                         "a long press and a right click on L")
        self.end_with_escape(window)

    def test_swipes_and_pinches_on_the_keys_move_nothing(self):
        session, window, _ = self.start("touch", "screen_emulation", "touch_gestures", screen=PHONE)
        session.browser.evaluate(RECORDER)

        def swipe(x, y):
            session.finger_down(x, y)
            for step in range(1, GESTURE_MOVES + 1):
                session.finger_move(x, y - step * GESTURE_STEP)
            session.finger_up()
            return session.page_layout()["viewport"]

        viewport = swipe(*session.button_centre("ArrowLeft"))
        self.assertEqual((viewport["scroll_y"], viewport["scale"]), (0, 1), "a swipe on a key moved the page")
        left, right = session.button_centre("ArrowLeft"), session.button_centre("ArrowDown")
        session.finger_down(*left)
        session.finger_down(*right, finger=1)
        for step in range(1, GESTURE_MOVES + 1):
            session.finger_move(left[0] - step * GESTURE_STEP, left[1] - step * GESTURE_STEP)
            session.finger_move(right[0] + step * GESTURE_STEP, right[1] - step * GESTURE_STEP, finger=1)
        session.finger_up(finger=1)
        session.finger_up()
        viewport = session.page_layout()["viewport"]
        self.assertEqual((viewport["scroll_y"], viewport["scale"]), (0, 1), "a pinch on the keys moved the page")
        self.assertEqual(self.heard(), ["keydown ArrowLeft", "keyup ArrowLeft", "keydown ArrowLeft",
                                        "keydown ArrowDown", "keyup ArrowDown", "keyup ArrowLeft"],
                         "the keys the swipe and the pinch held")
        # The same swipe beside the canvas scrolls the page: the rest of it lies below.
        canvas = session.page_layout()["canvas"]
        viewport = swipe(canvas["left"] / 2, canvas["height"] / 2)
        self.assertGreater(viewport["scroll_y"], 0, "a swipe beside the canvas did not scroll the page")
        session.browser.evaluate("scrollTo(0, 0), true")
        self.end_with_escape(window)


load_tests = over_platforms(PageKeyStory)

if __name__ == "__main__":
    run_stories()
