"""The program under a real window manager, used the way people use a desktop: minimised and
restored, left for another program and resized by the manager.

The manager is icewm. When icewm minimises a window it marks it iconic before it moves the focus
away, so the program gets Win32's minimised activation (the high word set) and stops drawing.
openbox, fluxbox and jwm move the focus first, and Win32 as Wine runs it then reports a plain
deactivation: a program there would go on drawing while minimised."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cube import CLIENT, SAME, STILL_SWAPS, cube_problem  # noqa: E402
from process import wait_until  # noqa: E402
from storycase import StoryCase, over_platforms, run_stories  # noqa: E402

# Wider in proportion than 640x480, so that a projection kept at 4:3 would show.
LARGER = (900, 500)
# Processor time the program spends in idle passes while minimised before a check that it drew
# nothing: many thousands of passes, however slow the machine.
IDLE_CPU_SECONDS = 0.3
# Rounds of minimising with an arrow held, each changing the speed, until one shows; and the
# change of the picture from one frame to one of the next few that shows it: a few times what the
# frames drawn with the arrow held could give.
SPEED_ROUNDS = 4
VISIBLE_TURN = 1.0


class DesktopStory(StoryCase):
    def start(self, *needs):
        """The program, once its window has the focus and has drawn."""
        session = self.open_session(*needs)
        session.start()
        window = self.window_at_focus()
        session.wait_frames(1, "first frame")
        return session, window

    def wait_for_cpu(self, seconds):
        start = self.session.cpu_seconds()
        wait_until(lambda: self.session.cpu_seconds() >= start + seconds, f"{seconds} s of the program's time",
                   seen=lambda: f"{self.session.cpu_seconds() - start:.2f} s, the program {self.session.state()}")

    def wait_for_drawing_to_stop(self):
        def stopped():
            before = self.session.frames()
            self.wait_for_cpu(IDLE_CPU_SECONDS)
            return self.session.frames() == before
        wait_until(stopped, "the minimised program to stop drawing",
                   seen=lambda: f"{self.session.frames()} frames, the program {self.session.state()}")

    def minimise_with_key_held(self, window, key, first):
        """Minimised with the arrow key held, and restored with it let go."""
        session = self.session
        # The key goes down and the window is minimised in one go, so that nearly every pass with
        # it held is an idle pass of the minimised program.
        session.minimise(window, holding=key)
        self.wait_for_drawing_to_stop()
        frames = session.frames()
        # The focus has left the window: the release goes elsewhere and the key stays down for
        # the program, as Win32 sends it no key-up. Escape, pressed as a user would, must not
        # end the program either.
        session.key_up(key)
        if first:
            session.key_down("Escape")
            self.wait_for_cpu(IDLE_CPU_SECONDS)
            session.key_up("Escape")
        self.wait_for_cpu(IDLE_CPU_SECONDS)
        self.assertTrue(session.running(), "Escape ended the minimised program")
        self.assertEqual(session.frames(), frames, "the program drew while minimised")

        # Restored, and the key pressed and let go at once, which clears it for the program.
        session.restore(window, tap=key)
        session.wait_frames(1, "frames after restoring")
        self.assertEqual(session.client_size(window), CLIENT)

    def turns_between_frames(self, window, name):
        """How much the picture changes from one frame to one of the next few: the program is
        stopped for each picture and let go on only until it has drawn again."""
        session = self.session
        session.pause()
        first = self.shot(window, f"{name}-first")
        frames = session.frames()
        session.resume()
        wait_until(lambda: session.frames() > frames, "the next frame", step=0.001,
                   seen=lambda: f"{session.frames()} frames, as many as before; the program {session.state()}")
        session.pause()
        following = self.shot(window, f"{name}-next")
        session.resume()
        return following.difference(first)

    def test_minimised_program_stops_drawing_keeps_applying_held_keys_and_ignores_escape(self):
        session, window = self.start("minimise")
        rest = self.still_shot(window, "rest")
        self.assertLess(self.still_shot(window, "rest-again").difference(rest), SAME, "the cube moves by itself")

        # The arrow is down for a few drawn frames only: had the held key counted for those alone,
        # the cube would turn by a hundredth of a degree a frame. The idle passes while minimised
        # make it degrees or more, seen between one frame and one of the next few, unless the
        # turn comes near a quarter turn, which looks the same on a cube with one picture on every
        # face. Each round changes the speed by an amount of its own, so that one of a few rounds
        # shows it; Right and Left take turns, so that the few drawn frames add up to nothing.
        turns = []
        for attempt in range(SPEED_ROUNDS):
            key = ("Right", "Left")[attempt % 2]
            self.minimise_with_key_held(window, key, first=attempt == 0)
            turns += [self.turns_between_frames(window, f"round-{attempt}-{i}") for i in range(3)]
            if max(turns) > VISIBLE_TURN:
                break
        self.assertGreater(max(turns), VISIBLE_TURN, "the speed built up while minimised does not show: "
                           f"pictures from frame to frame differ by {', '.join(f'{t:.2f}' for t in turns)}")

        self.end_with_escape(window)

    def test_program_goes_on_drawing_while_another_client_has_the_focus(self):
        session, window = self.start("other_client")
        session.start_other_client()
        session.wait_frames(STILL_SWAPS, "frames while another program has the focus")
        self.assertFalse(session.minimised(window), "the window left the normal state")
        session.activate(window)
        self.end_with_escape(window)

    def test_projection_follows_the_managers_resize(self):
        session, window = self.start("resize")
        rest = self.still_shot(window, "rest")
        problem = cube_problem(rest, CLIENT)
        self.assertIsNone(problem, problem)

        for name, size in (("larger", LARGER), ("original", CLIENT)):
            session.resize(window, size)
            picture = self.still_shot(window, name)
            problem = cube_problem(picture, size)
            self.assertIsNone(problem, problem)
        self.assertLess(picture.difference(rest), SAME, "back at 640x480 the picture is not the original one")

        self.end_with_escape(window)


load_tests = over_platforms(DesktopStory)

if __name__ == "__main__":
    run_stories()
