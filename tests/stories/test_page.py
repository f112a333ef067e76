"""What only the page does: the end it shows, with Start again where the canvas was, and the
reload that starts VELTA again, the missing texture's alert with its console line, a hidden page
standing for a minimised window, paced by the display and unpaced (also when it is hidden while the
program waits for the browser's turn), the unpaced page drawing more frames than the display shows
and the paced one a frame each, a lost WebGL context coming back as F1 brings a window back, F1 kept from the browser, a
picture of one's own given to the page, run-length and colour-mapped TGA files converted, also one
dropped on the page, the page opened as a file saying how to serve it, a browser without WebGL,
nothing fetched from outside the page's folder, and nothing one story leaves in the browser the
stories share reaching the next."""

import os
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cube import CHANGED, LIT_RATIO, SAME, brightness, front_face_problem, quadrant_mismatches  # noqa: E402
from page_layout import inside  # noqa: E402
from picture import (COLOUR_MAP, SIZE, Image, header, indices, pixels, quadrant_colour, read_tga,  # noqa: E402
                     run_length)
from process import wait_until  # noqa: E402
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

ENDED_TEXT = "VELTA has ended."
NO_WEBGL_TEXT = ("VELTA needs WebGL, and this browser offers none: it may be switched off in the browser's "
                 "settings, or not be there for this graphics card.")
NO_CONTEXT = "ERROR: Can't Create A GL Rendering Context."
# TGA files the program refuses and the page converts, each with whether it is grey: given by the
# file button, and one of them also dropped on the page.
CONVERTED = {
    "run-length 24-bit": (header(image_type=10) + run_length(pixels(), 3), False),
    "run-length 32-bit, raw packets, top row first":
        (header(image_type=10, depth=32, descriptor=0x28) + run_length(pixels(32, top_down=True), 4, runs=False),
         False),
    "run-length greyscale": (header(image_type=11, depth=8) + run_length(pixels(8), 1), True),
    "run-length colour-mapped": (header(image_type=9, depth=8, map_type=1, map_length=4, map_entry_bits=24)
                                 + COLOUR_MAP + run_length(indices(), 1), False),
    "colour-mapped": (header(image_type=1, depth=8, map_type=1, map_length=4, map_entry_bits=24)
                      + COLOUR_MAP + indices(), False),
}
DROPPED = "run-length colour-mapped"
# How long the page opened as a file is watched after a picture is given to it: long enough for
# the page to read the picture and start the program, had it done so.
UNSERVED_WATCH = 1
# A run-length file that ends early: the page cannot convert it and says so.
DAMAGED = header(image_type=10) + run_length(pixels(), 3)[:-40]
# How long a hidden page is watched with a key held: more than the second by which the browser
# spaces a hidden page's turns, and a hundred display frames had it gone on drawing.
HIDDEN_WATCH = 2
# Frames Right is held for after a lost context: enough for a spin that shows between two pictures.
HELD_SWAPS = 100
# The page opened paced by the display (velta.html) and unpaced (velta.html?unpaced).
PACINGS = {"paced": True, "unpaced": False}
# Display frames over which the frames drawn are counted: a second's at 60 a second.
DISPLAY_FRAMES = 60
# Another screen a story may leave behind: a phone's, turned.
OTHER_SCREEN = (844, 390, 3, True)
# What the story records in the page of the keys pressed, on the keyboard and on the screen.
KEY_RECORDER = """
(() => {
  window.heard = [];
  for (const kind of ["keydown", "keyup"])
    window.addEventListener(kind, event => heard.push(`${kind} ${event.code}${event.repeat ? " repeated" : ""}`));
  return true;
})()
"""


def most_drawn_in_a_second(swaps):
    """The most frames drawn over any DISPLAY_FRAMES display frames in a row, from the swap
    counts at each display frame."""
    return max((swaps[i + DISPLAY_FRAMES] - swaps[i] for i in range(len(swaps or ()) - DISPLAY_FRAMES)), default=0)


class PageStory(StoryCase):
    def start_at_rest(self, *needs, paced=None, own_browser=False):
        """The page started, once the cube shows at rest; the session is the test's first, or the
        one it has (paced, own_browser: as start() takes them)."""
        session = self.session or self.open_session("page", *needs)
        session.start(paced=paced, own_browser=own_browser)
        window = session.wait_for_window()
        session.focus(window)
        texture = read_tga(os.environ["VELTA_TEXTURE"])
        rest = self.wait_for_picture(window, "rest", lambda image: front_face_problem(image, texture))
        return session, window, texture, rest

    def assert_only_own_folder_fetched(self):
        folder = self.session.page_folder_url()
        outside = [url for url in self.session.fetched() if not url.startswith(folder)]
        self.assertEqual(outside, [], f"the page fetched from outside {folder}")

    def test_escape_shows_the_end_start_again_and_a_reload_start_again(self):
        session, window, texture, _ = self.start_at_rest()
        canvas = session.page_layout()["canvas"]
        self.end_with_escape(window)
        self.assertEqual(session.windows(), [], "the canvas stays after the end")
        self.assertEqual(session.ended_text(), ENDED_TEXT)
        self.assertIsNone(session.shown_text("no-webgl"), "the page says WebGL is missing")
        self.assert_only_own_folder_fetched()

        # Start again stands where the canvas was, and starts VELTA with the same picture.
        button = session.page_layout()["buttons"].get("restart")
        self.assertIsNotNone(button, "no Start again button on the ended page")
        self.assertEqual(button["label"], "Start again")
        self.assertTrue(inside({**button["box"], "left": button["box"]["left"] - canvas["left"],
                                "top": button["box"]["top"] - canvas["top"]}, canvas["width"], canvas["height"]),
                        f"Start again at {button['box']}, not where the canvas was, {canvas}")
        session.click("restart")
        window = session.wait_for_window()
        self.assertIsNone(session.ended_text(), "the page still says VELTA has ended")
        self.wait_for_picture(window, "started-again", lambda image: front_face_problem(image, texture))
        self.end_with_escape(window)

        session.reload()
        window = session.wait_for_window()
        self.assertIsNone(session.ended_text(), "the reloaded page still says VELTA has ended")
        session.wait_frames(2, "frames after the reload")
        self.end_with_escape(window)

    def test_missing_texture_alerts_then_ends(self):
        session = self.open_session("page")
        session.start(texture=None)
        wait_until(lambda: session.message_boxes(), "the alert for the missing texture",
                   seen=lambda: f"no alert, the program {session.state()}; console: {session.stderr_text()!r}")
        session.dismiss_message_box()
        status = self.finish()
        self.assert_clean_end(status, boxes=["ERROR: Initialization Failed."], what="the missing texture")
        self.assertIn("ERROR: Initialization Failed.", session.stderr_text().splitlines(),
                      "the alert's line on the console")
        self.assertEqual(session.windows(), [])
        self.assertEqual(session.ended_text(), ENDED_TEXT)

    def assert_drawn_since_hidden(self, frames, what):
        """No frame since the page was hidden, when the program had presented the frames given."""
        drawn = self.session.frames() - frames
        self.assertEqual(drawn, 0, f"the hidden page drew {drawn} frames after the {frames} before it was "
                                   f"hidden, {what}")

    def watch_hidden(self, key, frames):
        """Holds the key on the hidden page for a while: the page draws nothing and the program runs on."""
        session = self.session
        session.key_down(key)
        try:
            deadline = time.monotonic() + HIDDEN_WATCH
            while time.monotonic() < deadline:
                self.assert_drawn_since_hidden(frames, f"{key} held")
                self.assertTrue(session.running(), f"the program ended on the hidden page, {key} held")
                time.sleep(0.05)
        finally:
            session.key_up(key)

    def test_hidden_page_draws_nothing_and_escape_waits(self):
        for pacing, paced in PACINGS.items():
            with self.subTest(pacing):
                session, window, _, rest = self.start_at_rest(paced=paced)
                session.minimise(window)
                # Not a frame from the moment the page was hidden: the one under way then ends
                # (paced) or comes back at once (unpaced), and the program, minimised, draws no other.
                hidden_frames = session.frames_when_hidden()
                self.watch_hidden("Escape", hidden_frames)
                # A key pressed on the hidden page still reaches the program.
                self.watch_hidden("l", hidden_frames)

                session.restore(window)
                session.wait_frames(10, "frames once the page shows again")
                ratio = brightness(self.still_shot(window, f"shown-again-{pacing}")) / brightness(rest)
                self.assertTrue(LIT_RATIO[0] < ratio < LIT_RATIO[1],
                                f"{pacing}: L on the hidden page did not light the cube: brightness ratio "
                                f"{ratio:.3f}")
                self.end_with_escape(window)

    def test_unpaced_page_draws_more_frames_than_the_display_shows_and_a_paced_one_as_many(self):
        session = self.open_session("page")
        for pacing, paced in PACINGS.items():
            with self.subTest(pacing):
                session.start(paced=paced)
                window = self.window_at_focus()
                session.wait_frames(1, "a first frame")
                # Counted, not timed: the swaps over a second's display frames, as the page itself
                # counts both. Paced, the first second draws one frame a display frame. Unpaced, a
                # second of them draws more; on a loaded machine, where a frame can take longer than
                # a display frame, the seconds are watched until one does.
                session.count_display_frames()
                if paced:
                    at = wait_until(lambda: (swaps := session.swaps_at_display_frames())
                                    and len(swaps) > DISPLAY_FRAMES and swaps, f"{DISPLAY_FRAMES} display frames",
                                    seen=lambda: f"swaps at the display frames {session.swaps_at_display_frames()}, "
                                                 f"the program {session.state()}")
                    drawn = at[DISPLAY_FRAMES] - at[0]
                    self.assertEqual(drawn, DISPLAY_FRAMES,
                                     f"the paced page drew {drawn} frames over {DISPLAY_FRAMES} display frames")
                else:
                    wait_until(lambda: most_drawn_in_a_second(session.swaps_at_display_frames()) > DISPLAY_FRAMES,
                               f"the unpaced page drawing more than {DISPLAY_FRAMES} frames over "
                               f"{DISPLAY_FRAMES} display frames",
                               seen=lambda: f"at most {most_drawn_in_a_second(session.swaps_at_display_frames())} "
                                            f"frames over {DISPLAY_FRAMES} display frames, the program "
                                            f"{session.state()}")
                self.end_with_escape(window)

    def test_page_hidden_while_the_program_waits_for_its_turn_draws_nothing(self):
        session, window, _, _ = self.start_at_rest("page_blur", paced=True, own_browser=True)
        # Losing the focus is an event, after which the program waits for the browser's turn before
        # it draws again; held there, it is woken by the hiding alone.
        session.hold_turns()
        session.lose_focus()
        wait_until(session.turn_held, "the program waiting for its turn after the page lost the focus",
                   seen=lambda: f"{session.frames()} frames, the program {session.state()}")
        session.minimise(window)
        self.assert_drawn_since_hidden(session.frames_when_hidden(), "as the program waited for its turn")
        session.release_turns()
        session.restore(window)
        session.wait_frames(10, "frames once the page shows again")
        self.end_with_escape(window)

    def test_lost_context_comes_back_as_after_f1(self):
        session, window, texture, rest = self.start_at_rest()
        windows_drawn = session.frame_windows()
        session.lose_context(window)
        new_window = session.wait_for_window(other_than=(window,))
        wait_until(lambda: session.frame_windows() > windows_drawn, "the new canvas's first frame",
                   seen=lambda: f"frames from {session.frame_windows()} canvases, {windows_drawn} before the loss")
        back = self.wait_for_picture(new_window, "back", lambda image: front_face_problem(image, texture))
        self.assertLess(back.difference(rest), SAME, "the cube lost its angle or its texture with the context")
        self.assertNotIn(window, session.windows(), "the canvas of the lost context stays")

        # And again: each loss is answered, however many came before.
        session.lose_context(new_window)
        third_window = session.wait_for_window(other_than=(window, new_window))
        back_again = self.wait_for_picture(third_window, "back-again",
                                           lambda image: front_face_problem(image, texture))
        self.assertLess(back_again.difference(rest), SAME, "the second loss changed the cube")
        new_window = third_window

        # The program goes on as before: the arrows still turn the cube on the new context.
        session.focus(new_window)
        self.press("Right", lambda: session.wait_frames(HELD_SWAPS), "Right held")
        self.assert_keeps_changing(new_window, "turning-after-loss")
        self.end_with_escape(new_window)

    def test_f1_is_kept_from_the_browser(self):
        session, window, _, _ = self.start_at_rest()
        # Heard after the program's own listener, which comes first.
        session.browser.evaluate("window.addEventListener('keydown', e => {"
                                 " if (e.code === 'F1') window.f1Kept = e.defaultPrevented; }), true")
        self.press("F1", lambda: session.wait_for_window(other_than=(window,)), "a new canvas on F1")
        self.assertIs(session.browser.evaluate("window.f1Kept"), True, "F1 went on to the browser")
        self.end_with_escape(session.wait_for_window())

    def quadrant_png(self):
        """The test picture as a PNG file of its own."""
        folder = tempfile.mkdtemp(prefix="velta-picture-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        png = os.path.join(folder, "quadrants.png")
        quadrants = bytes(value for y in range(SIZE) for x in range(SIZE) for value in quadrant_colour(x, y))
        Image(SIZE, SIZE, quadrants).save_png(png)
        return png

    def test_a_given_picture_restarts_the_program_with_it(self):
        session, window, _, rest = self.start_at_rest()
        session.give_picture(self.quadrant_png())
        new_window = session.wait_for_window(other_than=(window,))
        shown = self.wait_for_picture(new_window, "given-picture",
                                      lambda image: "\n".join(quadrant_mismatches(image)) or None)
        self.assertGreater(shown.difference(rest), CHANGED, "the cube still shows the old texture")
        self.assertEqual(session.message_boxes(), [], "the restart showed a message box")
        self.assert_only_own_folder_fetched()
        self.end_with_escape(new_window)

    def picture_file(self, name, data):
        """The data as a TGA file named after name, in a folder of its own."""
        folder = tempfile.mkdtemp(prefix="velta-picture-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        path = os.path.join(folder, name.replace(" ", "_").replace(",", "") + ".tga")
        with open(path, "wb") as file:
            file.write(data)
        return path

    def assert_converted(self, window, name, give):
        """give(path) hands the page the converted case of that name: the program starts again with
        it, shown as the quadrant picture; the new window."""
        data, greyscale = CONVERTED[name]
        give(self.picture_file(name, data))
        window = self.session.wait_for_window(other_than=(window,))
        self.wait_for_picture(window, name, lambda image: "\n".join(quadrant_mismatches(image, greyscale)) or None)
        return window

    def test_run_length_and_colour_mapped_pictures_are_converted(self):
        session, window, _, _ = self.start_at_rest()
        for name in CONVERTED:
            with self.subTest(name):
                window = self.assert_converted(window, name, session.give_picture)
        self.assertEqual(session.message_boxes(), [], "a converted picture brought a message box")

        # A damaged one is refused by the page, and the program goes on with its picture.
        session.give_picture(self.picture_file("damaged", DAMAGED))
        wait_until(lambda: session.message_boxes(), "the page's alert for the damaged file")
        session.dismiss_message_box()
        self.assertEqual(session.windows(), [window], "the damaged file ended the program")
        session.wait_frames(2, "frames after the damaged file")
        self.press("Escape", lambda: not session.running(), "the program ending on Escape")
        # The page's own alert has no caption: its text is the whole message box.
        self.assert_clean_end(self.finish(), boxes=["VELTA cannot read damaged.tga as a picture."],
                              what="the damaged file refused")

    def test_a_picture_dropped_on_the_page_is_converted(self):
        session, window, _, _ = self.start_at_rest("drop_files")
        window = self.assert_converted(window, DROPPED, session.drop_picture)
        self.assertEqual(session.message_boxes(), [], "the dropped picture brought a message box")
        self.end_with_escape(window)

    def test_the_page_opened_as_a_file_says_how_to_serve_it(self):
        session = self.open_session("page")
        session.start(from_file=True)
        wait_until(lambda: session.page_state() == "unserved", "the page saying it needs a web server")
        self.assertTrue(session.shown_text("file-notice").startswith("VELTA needs a web server"),
                        session.shown_text("file-notice"))
        self.assertEqual(session.windows(), [], "a canvas on the page opened as a file")
        # A picture given to it starts nothing either.
        session.give_picture(self.quadrant_png())
        deadline = time.monotonic() + UNSERVED_WATCH
        while time.monotonic() < deadline:
            self.assertEqual((session.page_state(), session.windows()), ("unserved", []),
                             "a picture given to the page opened as a file")
            time.sleep(0.05)
        self.assertEqual(session.stderr_text(), "", "the console of the page opened as a file")

        # The command it gives serves the folder, at the address it gives.
        command, address = shlex.split(session.shown_text("serve-command")), session.shown_text("serve-address")
        self.assertEqual(command[command.index("--directory") + 1], session.folder + "/")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        self.assertEqual(command[-1], "8000")
        self.assertTrue(address.startswith("http://127.0.0.1:8000/"), address)
        server = subprocess.Popen(command[:-1] + [str(port)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(server.wait)
        self.addCleanup(server.terminate)
        address = address.replace(":8000/", f":{port}/")
        wait_until(lambda: self.answers(address), f"the folder served at {address}")
        session.visit(address)
        window = self.window_at_focus()
        texture = read_tga(os.environ["VELTA_TEXTURE"])
        self.wait_for_picture(window, "served", lambda image: front_face_problem(image, texture))
        self.end_with_escape(window)

    @staticmethod
    def answers(address):
        try:
            with urllib.request.urlopen(address, timeout=5):
                return True
        except OSError:
            return False

    def test_the_next_story_finds_the_browser_as_it_started(self):
        # The first story leaves a key held, another screen, a line on the console and the window
        # minimised.
        first, window, _, _ = self.start_at_rest()
        browser = first.browser
        viewport = first.page_layout()["viewport"]
        first.key_down("Right")
        if "screen_emulation" in self.platform.can:
            first.set_screen(*OTHER_SCREEN)
        first.browser.evaluate("console.error('left by the first story'), true")
        first.minimise(window)
        first.close()

        second = self.story_after(browser, viewport, [("key", "Right")], "the second story")
        # The second leaves the page in full screen where the browser offers it, the mouse's button
        # and a finger held, and at its last start, without a texture, the alert standing.
        if "fullscreen" in second.page_layout()["buttons"]:
            second.click("fullscreen")
            wait_until(lambda: second.page_layout()["full_screen"], "the second story's page in full screen")
        pointers = [("mouse", "ArrowUp")] + ([("finger", "ArrowDown")] if "touch" in self.platform.can else [])
        for pointer, name in pointers:
            getattr(second, f"{pointer}_down")(*second.button_centre(name))
        second.start(texture=None)
        wait_until(lambda: second.dialog_open, "the second story's alert")
        second.close()

        third = self.story_after(browser, viewport, pointers, "the third story")
        self.end_with_escape(third.wait_for_window())

    def story_after(self, browser, viewport, presses, what):
        """The next story's session, started and checked: the browser before it put back, the page
        as it started, and the presses left held by the one before pressed anew."""
        session = self.next_session()
        session.start()
        self.window_at_focus()
        self.assertIs(session.browser, browser, f"{what}'s browser: not the first's put back")
        self.assert_found_as_started(viewport, what)
        self.assert_pressed_anew(presses, what)
        return session

    def assert_pressed_anew(self, presses, what):
        """Each key or pointer on an on-screen key, pressed and let go, gives the page its key down
        and up, not repeated: none was still held."""
        session = self.session
        session.browser.evaluate(KEY_RECORDER)
        heard = []
        for pointer, name in presses:
            if pointer == "key":
                session.key_down(name)
                session.key_up(name)
                name = f"Arrow{name}"
            else:
                getattr(session, f"{pointer}_down")(*session.button_centre(name))
                getattr(session, f"{pointer}_up")()
            heard += [f"keydown {name}", f"keyup {name}"]
        self.assertEqual(session.browser.evaluate("heard"), heard, f"the keys {what} pressed")

    def next_session(self):
        """A session of the row's as the next story gets it, in place of the one before."""
        self.session = self.platform.make_session()
        self.addCleanup(self.session.close)
        return self.session

    def assert_found_as_started(self, viewport, what):
        """The page shown, with its own viewport (a window left in full screen has another: a new
        page is never in full screen itself), and nothing heard but its own."""
        session = self.session
        self.assertEqual(session.visibility(), "visible", f"the page {what} found")
        layout = session.page_layout()["viewport"]
        self.assertEqual({key: layout[key] for key in ("width", "height", "ratio")},
                         {key: viewport[key] for key in ("width", "height", "ratio")}, f"the viewport {what} found")
        self.assertEqual(session.message_boxes(), [], f"the alerts {what} found")
        self.assertEqual(session.stderr_lines(), [], f"the console {what} found")
        self.assert_only_own_folder_fetched()

    def test_without_webgl_the_page_says_it_needs_it(self):
        session = self.open_session("page", "no_webgl")
        session.start(webgl=False)
        wait_until(lambda: session.message_boxes(), "the program's alert")
        session.dismiss_message_box()
        self.assert_clean_end(self.finish(), boxes=[NO_CONTEXT], what="no WebGL")
        self.assertEqual(session.ended_text(), ENDED_TEXT)
        self.assertEqual(session.shown_text("no-webgl"), NO_WEBGL_TEXT)


load_tests = over_platforms(PageStory)

if __name__ == "__main__":
    run_stories()
