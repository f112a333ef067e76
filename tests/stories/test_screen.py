"""The page on the screens its visitors have: a phone upright and turned, a desktop at two device
pixels per CSS pixel and at one, a window resized and a phone turned while the program runs, and
full screen. On each, the canvas and the keys lie inside the viewport and apart, nothing scrolls
sideways, the canvas is 4:3 and as large as fits up to the program's 640x480 (page_layout.py), its
drawing buffer has a pixel for each device pixel, also after F1 and a lost context, and the program,
told the size as a window's, frames the cube as at 640x480: centred, the front face spanning the
share of the height it has there."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cube import CLIENT, SAME, cube_problem  # noqa: E402
from page_layout import full_screen_problems, layout_problems  # noqa: E402
from process import WAIT_BOUND  # noqa: E402
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

# Each screen: its viewport in CSS pixels, device pixels per CSS pixel, and whether it is a
# phone's touch screen.
SCREENS = {
    "desktop": (1000, 720, 1, False),
    "desktop-sharp": (1000, 720, 2, False),
    "phone-upright": (390, 844, 3, True),
    "phone-turned": (844, 390, 3, True),
}
SMALL_WINDOW = (500, 400, 1, False)


class ScreenStory(StoryCase):
    def wait_for_layout(self, what, problems):
        """Polls the page's layout until problems(layout) finds nothing; fails with the last found."""
        deadline = time.monotonic() + WAIT_BOUND
        while True:
            layout = self.session.page_layout()
            found = problems(layout)
            if not found:
                return layout
            if time.monotonic() > deadline:
                self.fail(f"{what} on {self.platform.name}:\n" + "\n".join(found))
            self.session.check_running(f"{what}: {found}")
            time.sleep(0.05)

    def wait_for_screen(self, name, screen):
        """The page laid out for the screen, once the program has framed the cube for its size."""
        self.wait_for_layout(name, lambda layout: layout_problems(layout, screen[:3]))
        return self.wait_for_framing(name)

    def wait_for_framing(self, name):
        session = self.session
        window = session.wait_for_window()

        def problem(image):
            size = session.client_size(window)
            if (image.width, image.height) != size:
                return f"a {image.width}x{image.height} picture of a {size[0]}x{size[1]} drawing buffer"
            return cube_problem(image, size)
        return self.wait_for_picture(window, name, problem)

    def start_on(self, screen):
        session = self.session
        session.set_screen(*screen)
        # Paced: a picture taken as the layout changes must show a frame drawn since (tests/README.md).
        session.start(paced=True)
        return session.wait_for_window()

    def test_each_screen_is_laid_out_sharp_and_framed(self):
        self.open_session("screen_emulation")
        for name, screen in SCREENS.items():
            with self.subTest(name):
                window = self.start_on(screen)
                self.wait_for_screen(name, screen)
                if name == "desktop":
                    self.assertEqual(self.session.client_size(window), CLIENT, "the desktop's drawing buffer")
                self.session.end_program()

    def test_resizes_and_turns_are_followed_also_across_f1_and_a_lost_context(self):
        session = self.open_session("screen_emulation")
        window = self.start_on(SCREENS["desktop"])
        first = self.wait_for_screen("desktop", SCREENS["desktop"])

        session.set_screen(*SMALL_WINDOW)
        self.wait_for_screen("resized", SMALL_WINDOW)
        size = session.client_size(window)
        # The new canvas the program makes comes up at the page's size, not at the one it asks for.
        self.press("F1", lambda: session.wait_for_window(other_than=(window,)), "a new canvas on F1")
        window = session.wait_for_window()
        self.wait_for_screen("after-F1", SMALL_WINDOW)
        self.assertEqual(session.client_size(window), size, "F1 changed the drawing buffer")
        session.lose_context(window)
        window = session.wait_for_window(other_than=(window,))
        self.wait_for_screen("after-lost-context", SMALL_WINDOW)
        self.assertEqual(session.client_size(window), size, "a lost context changed the drawing buffer")

        session.set_screen(*SCREENS["desktop"])
        back = self.wait_for_screen("desktop-again", SCREENS["desktop"])
        self.assertEqual(session.client_size(window), CLIENT)
        self.assertLess(back.difference(first), SAME, "back at 640x480 the picture is not the first one")

        for name in ("phone-upright", "phone-turned", "phone-upright"):
            session.set_screen(*SCREENS[name])
            self.wait_for_screen(f"{name}-live", SCREENS[name])
        self.end_with_escape(window)

    def test_full_screen_fills_the_screen_and_leaving_restores_the_page(self):
        session = self.open_session("screen_emulation")
        self.start_on(SCREENS["desktop-sharp"])
        self.wait_for_screen("desktop-sharp", SCREENS["desktop-sharp"])
        before = session.page_layout()

        session.click("fullscreen")
        self.wait_for_layout("full screen", full_screen_problems)
        self.wait_for_framing("full-screen")
        # The screen, not the canvas, is in full screen: the program's next canvas stays there.
        window = session.wait_for_window()
        self.press("F1", lambda: session.wait_for_window(other_than=(window,)), "a new canvas on F1")
        self.wait_for_layout("full screen after F1", full_screen_problems)
        self.wait_for_framing("full-screen-after-F1")

        def as_before(layout):
            if layout["canvas"] != before["canvas"]:
                return [f"the canvas is at {layout['canvas']}, not at {before['canvas']} as before"]
            return layout_problems(layout, SCREENS["desktop-sharp"][:3])

        session.leave_full_screen()
        after = self.wait_for_layout("full screen left", as_before)
        self.assertEqual(after["buffer"], before["buffer"], "the drawing buffer after full screen")
        self.wait_for_framing("full-screen-left")
        self.end_with_escape(session.wait_for_window())


load_tests = over_platforms(ScreenStory)

if __name__ == "__main__":
    run_stories()
