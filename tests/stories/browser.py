"""The program as a web page in a browser: the page's folder served on 127.0.0.1 from a fresh
folder of its own (page_server.py), the page driven by the engine's own driver: headless Chromium
over the DevTools protocol (devtools.py), Firefox over WebDriver BiDi (bidi.py), WebKitGTK over
classic WebDriver (webdriver.py), the last two as windows on a private Xvfb under icewm. A window
is a canvas of the page; the console's errors are the program's standard error; a message box is
an alert; a hidden page is a minimised window. Frames are counted from outside the program, as on
the desktop, the same way on every engine: a script the server puts into the page before its own
counts the program's swaps (its yields to the browser at each, for a display frame or, unpaced, for
a message it posts itself), and the canvases that made them. The stories' sessions open the page
unpaced (tests/README.md says which stories choose, and why).

One browser serves every start of a session, each start on a fresh page. The stories' sessions go
further: one browser of each engine serves all the sessions of a process (a story file's run),
put back as it started after each session and closed as the process ends (SharedBrowser); a start
without WebGL, or one that asks, takes a browser of its own. Beyond what every session offers, the page's own: its
layout, its buttons clicked and held by the mouse or a finger, other devices' screens, files given
or dropped, and the page opened as a file."""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile

import bidi
import devtools
import webdriver
from page_server import CONSOLE_RECORDER, FRAME_COUNTER, PageServer
from picture import Image
from process import WAIT_BOUND, wait_until
from session import DEFAULT, Session, Window
from xserver import XServer

# The page's files, as the web build leaves them beside its qor.tga.
PAGE_FILES = ("velta.html", "velta_page.js", "velta.js", "velta.wasm")
# The page is served from a folder below the server's root, so that anything it fetched from
# outside its own folder would show.
PAGE_FOLDER = "velta"
# Each engine's driver, and whether it runs as a window on a display of its own.
ENGINES = {
    "chromium": (devtools.Browser, False),
    "firefox": (bidi.Browser, True),
    "webkit": (webdriver.Browser, True),
}
# Room for the browser's 1024x768 window and the manager's frame around it.
SCREEN = (1280, 1024)
# Where the page lays out its screen and keys, in CSS pixels from the viewport's top left corner.
# Buttons go by their data-key or data-action.
LAYOUT = """
(() => {
  const box = e => (r => ({left: r.left, top: r.top, width: r.width, height: r.height}))(e.getBoundingClientRect());
  const canvas = Array.from(document.querySelectorAll('#screen canvas')).find(c => c.style.display !== 'none');
  const root = document.documentElement;
  const buttons = Array.from(document.querySelectorAll('button')).filter(b => !b.closest('[hidden]'));
  return {
    viewport: {width: innerWidth, height: innerHeight, client_width: root.clientWidth,
               scroll_width: root.scrollWidth, scale: visualViewport.scale, ratio: devicePixelRatio,
               scroll_y: scrollY},
    screen: {width: screen.width, height: screen.height},
    full_screen: !!(canvas && document.fullscreenElement && document.fullscreenElement.contains(canvas)),
    canvas: canvas ? box(canvas) : null,
    buffer: canvas ? {width: canvas.width, height: canvas.height} : null,
    keys: box(document.getElementById('keys')),
    buttons: Object.fromEntries(buttons.map(b => [b.dataset.key || b.dataset.action,
                                                  {box: box(b), label: b.getAttribute('aria-label') || b.textContent}])),
  };
})()
"""
# What a story may change about the browser and must not leave to the next: the viewport, the pixel
# density, a touch screen, whether the page is shown and has the focus; a window left in full
# screen shows in the viewport, as a new page is never in full screen itself.
BROWSER_STATE = ("[innerWidth, innerHeight, devicePixelRatio, navigator.maxTouchPoints, document.visibilityState,"
                 " document.hasFocus()]")
# How long a browser put back may take to show its first state again, in seconds.
TIDY_BOUND = 10


class SharedBrowser:
    """The browser with WebGL of one engine that all the stories' sessions of this process use in
    turn, and the display it runs on; closed as the process ends."""

    of_engine = {}

    @classmethod
    def take(cls, engine, make_driver, windowed):
        """The engine's browser, made if there is none yet or the last one has gone."""
        shared = cls.of_engine.get(engine)
        if shared is not None and not shared.browser.running():
            shared.close()
            shared = None
        if shared is None:
            shared = cls.of_engine[engine] = cls(engine, make_driver, windowed)
        if shared.taken:
            raise AssertionError(f"two sessions at once want the {engine} browser the stories share")
        shared.taken = True
        return shared.browser

    def __init__(self, engine, make_driver, windowed):
        self.engine = engine
        self.taken = False
        self.display = None
        if windowed:
            self.display = XServer(*SCREEN)
            self.display.start_window_manager()
        self.browser = make_driver(f"{engine} shared by the stories", self.display.env if self.display else None)
        self.browser.open("about:blank")
        self.first_state = self.browser.evaluate(BROWSER_STATE)

    @classmethod
    def give_back(cls, browser):
        """Puts the browser back as it started; one that cannot be is closed, and the next session
        gets a new one. False if the browser is not a shared one."""
        shared = next((shared for shared in cls.of_engine.values() if shared.browser is browser), None)
        if shared is None:
            return False
        shared.taken = False
        try:
            browser.tidy()
            wait_until(lambda: browser.evaluate(BROWSER_STATE) == shared.first_state,
                       f"the {shared.engine} browser as it started", TIDY_BOUND,
                       seen=lambda: f"{BROWSER_STATE} is {browser.evaluate(BROWSER_STATE)}, "
                                    f"not {shared.first_state}")
        except (AssertionError, OSError) as error:
            print(f"the {shared.engine} browser the stories share is replaced: {error}", file=sys.stderr)
            shared.close()
        return True

    def close(self):
        self.browser.close()
        if self.display is not None:
            self.display.close()
        if self.of_engine.get(self.engine) is self:
            del self.of_engine[self.engine]

    @classmethod
    def close_all(cls):
        for shared in list(cls.of_engine.values()):
            shared.close()


atexit.register(SharedBrowser.close_all)


class BrowserSession(Session):
    def __init__(self, name, page="velta.html", build=None, engine="chromium", paced=True, shared=False):
        """The page's files come from build, else from the folder VELTA_WEB_BUILD names; engine is
        one of ENGINES; the page is opened paced by the display unless paced is False, and then as
        page?unpaced (start() may say otherwise for one start); the browser with WebGL is the one
        the process shares if shared, else the session's own."""
        super().__init__(name)
        self.page = page
        self.paced = paced
        self.paced_now = paced
        self.shared = shared
        self.build = build
        self.engine = engine
        self.make_driver, self.windowed = ENGINES[engine]
        # Lines the browser itself puts on the page's console, by what says them.
        self.NOISE = self.make_driver.NOISE
        self.browser = None
        self.browser_shared = False
        self.server = None
        self.display = None
        self.last_frames = {"swaps": 0, "windows": 0}
        self.started = False
        self.from_file = False
        self.screen = None
        self.fingers = {}
        self.mouse_at = (0, 0)
        self.mouse_button = None

    # The program.

    def start(self, texture=DEFAULT, environment=None, prepare=None, webgl=True, from_file=False, paced=None,
              own_browser=False):
        """Serves a fresh copy of the page's folder whose qor.tga holds the texture (DEFAULT: the
        build's; None: none at all) and opens the page, in the session's browser once it has one:
        a browser without WebGL unless webgl, the page from its file rather than from the server
        if from_file, and paced by the display or not as paced says (None: as the session is).
        own_browser: a browser of the session's own even where the stories share one, for a story
        that takes the page's focus away (lose_focus())."""
        if environment:
            raise AssertionError("the page takes no environment")
        self.end_program()
        self.last_frames = {"swaps": 0, "windows": 0}
        root = tempfile.mkdtemp(prefix="velta-page-")
        self.cleanups.append(lambda: shutil.rmtree(root, ignore_errors=True))
        self.folder = os.path.join(root, PAGE_FOLDER)
        os.mkdir(self.folder)
        build = self.build or os.environ["VELTA_WEB_BUILD"]
        for name in PAGE_FILES:
            shutil.copy(os.path.join(build, name), self.folder)
        path = os.path.join(self.folder, "qor.tga")
        if texture is DEFAULT:
            shutil.copy(os.path.join(build, "qor.tga"), path)
        elif texture is not None:
            with open(path, "wb") as file:
                file.write(texture)
        if prepare:
            prepare(self.folder)
        scripts = [FRAME_COUNTER] if self.make_driver.HEARS_CONSOLE else [FRAME_COUNTER, CONSOLE_RECORDER]
        self.server = PageServer(root, scripts)
        shared = self.shared and webgl and not own_browser
        if self.browser is not None and (self.browser.webgl != webgl or self.browser_shared != shared):
            self.let_go_of_browser()
        if self.browser is None:
            if shared:
                self.browser = SharedBrowser.take(self.engine, self.make_driver, self.windowed)
            else:
                self.browser = self.make_driver(f"{self.engine} for {self.name}", self.browser_env(), webgl=webgl)
            self.browser_shared = shared
            if self.screen:
                self.browser.set_screen(**self.screen)
        self.browser.forget()
        self.from_file = from_file
        self.paced_now = self.paced if paced is None else paced
        self.browser.open(self.page_url())
        self.started = True

    def browser_env(self):
        """Where the browser runs: a private Xvfb under icewm for an engine that needs a window."""
        if not self.windowed:
            return None
        if self.display is None:
            self.display = XServer(*SCREEN)
            self.cleanups.append(self.display.close)
            self.display.start_window_manager()
        return self.display.env

    def page_url(self):
        query = "" if self.paced_now else "?unpaced"
        if self.from_file:
            return f"file://{os.path.join(self.folder, self.page)}{query}"
        return self.server.url(f"{PAGE_FOLDER}/{self.page}{query}")

    def visit(self, url):
        """Has the browser open another address, as a user typing it would."""
        self.browser.forget()
        self.browser.open(url)

    def reload(self):
        """The browser's reload of the page, which starts the program again."""
        self.browser.reload()

    @property
    def dialog_open(self):
        return self.browser is not None and self.browser.dialog_open()

    def page_state(self):
        """'running', 'ended' or 'unserved' (opened as a file) as the page shows it; 'running'
        while an alert stops the page."""
        if self.dialog_open:
            return "running"
        return self.browser.evaluate("document.body && document.body.dataset.state || 'loading'")

    def running(self):
        return self.started and self.browser is not None and self.page_state() in ("loading", "running")

    def state(self):
        if not self.started:
            return "not started"
        if self.dialog_open:
            return "showing an alert"
        state = self.page_state()
        if state == "ended":
            return f"ended with status {self.browser.evaluate('document.body.dataset.exitStatus')}"
        return "still running" if state == "running" else "loading"

    def check_running(self, awaited):
        if self.started and not self.running():
            raise AssertionError(f"the program {self.state()} before {awaited}; console:\n"
                                 + self.console_tail())

    def console_tail(self):
        return "\n".join(self.stderr_text().splitlines()[-40:])

    def wait_end(self, timeout=WAIT_BOUND):
        """The exit status the page shows once the program has ended."""
        try:
            wait_until(lambda: not self.dialog_open and self.page_state() == "ended",
                       "the page showing that VELTA has ended", timeout)
        except AssertionError:
            raise AssertionError(f"the program on {self.name} did not end within {timeout} s "
                                 f"({self.state()}); alerts: {self.message_boxes()}")
        status = self.browser.evaluate("document.body.dataset.exitStatus")
        if not status.isdigit():
            raise AssertionError(f"the program stopped on a fault; console:\n" + self.console_tail())
        return int(status)

    def pause(self):
        """Holds the program at its next swap; returns once it stands there (or has ended)."""
        self.browser.evaluate("veltaFrames.holding = true")
        wait_until(lambda: self.dialog_open or self.browser.evaluate(
            "veltaFrames.held !== null || document.body.dataset.state === 'ended'"), "the program held at a swap",
            seen=lambda: f"{self.frames()} frames, the program {self.state()}")

    def resume(self):
        if not self.dialog_open:
            self.browser.evaluate("veltaFrames.release()")

    def hold_turns(self):
        """Holds the program at its next wait for the browser's turn; only an event wakes it then."""
        self.browser.evaluate("veltaFrames.holdingTurns = true")

    def turn_held(self):
        return self.browser.evaluate("veltaFrames.heldTurn !== null")

    def release_turns(self):
        self.browser.evaluate("veltaFrames.releaseTurns()")

    def lose_focus(self):
        """The page loses the focus and stays shown, as when another window takes the keyboard.
        Only in a browser of the session's own: in one the stories share, an earlier story's press
        or alert may have given its window the focus itself, which an engine's emulated focus
        going would not take away."""
        if self.browser_shared:
            raise AssertionError("the page can lose the focus only in a browser of its own: start(own_browser=True)")
        self.browser.lose_focus()

    def end_program(self):
        """Leaves the page, which ends the program; the browser stays for the next start."""
        if self.browser is not None and self.started:
            if self.dialog_open:
                self.browser.accept_dialog()
            self.browser.open("about:blank")
        if self.server is not None:
            self.server.close()
            self.server = None
        self.started = False

    def let_go_of_browser(self):
        """Gives the shared browser back, or closes the session's own."""
        if not SharedBrowser.give_back(self.browser):
            self.browser.close()
        self.browser = None

    def close(self):
        # The browser first: it ends the program, and it runs on the display the cleanups end. A
        # program that does not end still gives the browser back, to be put back or replaced.
        try:
            if self.browser is not None:
                try:
                    self.end_program()
                finally:
                    self.let_go_of_browser()
        finally:
            super().close()

    # Frames.

    def frame_counts(self):
        if not self.dialog_open and self.started:
            counts = self.browser.evaluate(
                "window.veltaFrames ? {swaps: veltaFrames.swaps, windows: veltaFrames.windows} : null")
            if counts:
                self.last_frames = counts
        return self.last_frames

    def frames(self):
        return self.frame_counts()["swaps"]

    def frame_windows(self):
        return self.frame_counts()["windows"]

    def first_frame_ms(self):
        """Milliseconds from the navigation to the first swap, once there has been one."""
        return self.browser.evaluate("window.veltaFrames && veltaFrames.firstSwapAt || null")

    def count_display_frames(self):
        """From now on counts the browser's own display frames too, beside the program's swaps."""
        self.browser.evaluate("veltaFrames.countDisplayFrames(), true")

    def swaps_at_display_frames(self):
        """The program's swaps so far at each display frame counted since count_display_frames()."""
        return self.browser.evaluate("veltaFrames.swapsAtDisplayFrame")

    def browser_cpu_seconds(self):
        """Processor time of the browser and every process it started (renderer, GPU) so far."""
        return self.browser.cpu_seconds()

    def frames_when_hidden(self):
        """The frames presented before the page was last hidden, while it stays hidden."""
        return self.browser.evaluate("veltaFrames.swapsWhenHidden")

    # Standard error and message boxes.

    def stderr_text(self):
        return "".join(line + "\n" for line in self.browser.console_lines()) if self.browser else ""

    def message_boxes(self):
        """Each alert as "CAPTION: TEXT", the page's alert having the caption as its first paragraph."""
        if self.browser is None:
            return []
        return [": ".join(message.split("\n\n", 1)) for message in self.browser.alert_messages()]

    def dismiss_message_box(self):
        wait_until(lambda: self.dialog_open, "an alert on the page",
                   seen=lambda: f"no alert, the program {self.state()}; alerts before: {self.message_boxes()}")
        self.browser.accept_dialog()
        wait_until(lambda: not self.dialog_open, "the alert answered", seen=lambda: f"the alerts {self.message_boxes()}")

    def message_box_windows(self):
        return []

    # The windows: the page's canvases.

    def windows(self):
        if self.dialog_open:
            return []
        ids = self.browser.evaluate(
            "Array.from(document.querySelectorAll('#screen canvas'))"
            ".filter(c => c.style.display !== 'none').map(c => c.id)")
        return [Window(key) for key in ids or []]

    def wait_for_window(self, other_than=()):
        def window():
            self.check_running("its window appeared")
            return next((w for w in self.windows() if w not in other_than), None)
        return wait_until(window, f"the page's canvas on {self.name}",
                          seen=lambda: f"the canvases shown {self.windows()}, the program {self.state()}")

    def canvas(self, window, expression):
        return self.browser.evaluate(f"(c => c && {expression})(document.getElementById('{window.key}'))")

    def client_size(self, window):
        """The drawing buffer's size, which must be the size the canvas shows at in device pixels."""
        size = self.canvas(window, "[c.getBoundingClientRect().width, c.getBoundingClientRect().height,"
                                   " c.width, c.height, devicePixelRatio]")
        if not size:
            raise AssertionError(f"{window} is not on the page")
        shown_width, shown_height, width, height, ratio = size
        if abs(width - shown_width * ratio) > 0.5 or abs(height - shown_height * ratio) > 0.5:
            raise AssertionError(f"{window} shows its {width}x{height} drawing buffer at {shown_width}x{shown_height} "
                                 f"CSS pixels, {ratio} device pixels each")
        return (int(width), int(height))

    def title(self, window):
        return self.browser.evaluate("document.title")

    def focus(self, window):
        wait_until(lambda: self.browser.evaluate("document.hasFocus()"), "the page having the focus",
                   seen=lambda: f"the page {self.visibility()} without the focus, the program {self.state()}")

    def key_down(self, key):
        self.browser.key(True, key)

    def key_up(self, key):
        self.browser.key(False, key)

    def screenshot(self, window):
        box = self.canvas(window, "(r => [r.left, r.top, r.width, r.height])(c.getBoundingClientRect())")
        if not box:
            raise AssertionError(f"{window} is not on the page")
        png = self.browser.screenshot(box)
        ppm = subprocess.run(["convert", "png:-", "ppm:-"], input=png, capture_output=True, check=True,
                             timeout=30).stdout
        return Image.from_ppm(ppm)

    def visibility(self):
        return self.browser.evaluate("document.visibilityState")

    def minimise(self, window, holding=None):
        """Minimises the browser's window, which hides the page; holding, if given, goes down first."""
        if holding:
            self.key_down(holding)
        self.browser.minimise()
        wait_until(lambda: self.browser.evaluate("document.hidden"), "the page hidden",
                   seen=lambda: f"the page {self.visibility()}")

    def restore(self, window, tap=None):
        self.browser.restore()
        wait_until(lambda: not self.browser.evaluate("document.hidden"), "the page shown again",
                   seen=lambda: f"the page {self.visibility()}")
        if tap:
            # Down for a frame at least, so that the program's pass sees it.
            self.key_down(tap)
            try:
                self.wait_frames(1, f"a frame with {tap} down")
            finally:
                self.key_up(tap)

    def request_close(self, window):
        """The page's own request that the program end, which it makes before starting it again."""
        self.browser.evaluate("veltaProgram.requestClose(), true")

    # What only a page has.

    def ended_text(self):
        """The words the page shows once the program has ended, or None while it shows none."""
        return self.shown_text("ended")

    def shown_text(self, element):
        """The text of the page's element with this id, spaces made single, or None while it is hidden."""
        return self.browser.evaluate(f"(e => e.closest('[hidden]') ? null : e.textContent.replace(/\\s+/g, ' ').trim())"
                                     f"(document.getElementById('{element}'))")

    def lose_context(self, window):
        """Has the browser take the canvas's WebGL context, as it may at any time."""
        self.canvas(window, "(c.getContext('webgl').getExtension('WEBGL_lose_context').loseContext(), true)")

    def fetched(self):
        """Every address the page has asked for so far: all the browser saw, and all the page's
        server was asked for (which is all an engine whose driver sees no requests can tell)."""
        return list(dict.fromkeys(self.browser.requested() + self.server.requests))

    def page_folder_url(self):
        return self.page_url().rsplit("/", 1)[0] + "/"

    def give_picture(self, path):
        """Gives the page a picture file, as its file button does."""
        self.browser.set_files("#picture", [path])

    def drop_picture(self, path):
        """Drags a picture file from outside the browser onto the middle of the page and drops it there."""
        viewport = self.page_layout()["viewport"]
        self.browser.drop_files(viewport["width"] / 2, viewport["height"] / 2, [path])

    # The page's layout, its buttons and pointers on them.

    def page_layout(self):
        """The viewport, the shown canvas, its drawing buffer, the keys and every button shown, by
        its data-key or data-action, with its box and the label it has for people (LAYOUT)."""
        return self.browser.evaluate(LAYOUT)

    def button_centre(self, name):
        button = self.page_layout()["buttons"].get(name)
        if not button:
            raise AssertionError(f"no button {name!r} on the page")
        box = button["box"]
        return box["left"] + box["width"] / 2, box["top"] + box["height"] / 2

    def click(self, name):
        """Clicks the page's button with the mouse."""
        x, y = self.button_centre(name)
        self.mouse_down(x, y)
        self.mouse_up()

    def leave_full_screen(self):
        """Full screen ends as the browser ends it (Escape, F11)."""
        self.browser.evaluate("document.exitFullscreen().then(() => true)")

    def set_screen(self, width, height, ratio=1, touch=False):
        """The viewport this size in CSS pixels, at this pixel density; with touch, a phone's (where
        the engine's driver emulates one). Before start() for the page's first layout, after it at
        once, as a resized window or a turned phone."""
        self.screen = {"width": width, "height": height, "ratio": ratio, "touch": touch}
        if self.browser is not None:
            self.browser.set_screen(**self.screen)

    # Fingers and the mouse, at points in CSS pixels of the viewport.

    def finger_down(self, x, y, finger=0):
        """A finger on the touch screen at (x, y), beside any other finger there."""
        self.fingers[finger] = (x, y)
        self.browser.touch("down", {finger: (x, y)})

    def finger_move(self, x, y, finger=0):
        self.fingers[finger] = (x, y)
        self.browser.touch("move", {finger: (x, y)})

    def finger_up(self, finger=0):
        self.browser.touch("up", {finger: self.fingers.pop(finger)})

    def mouse_down(self, x, y, button="left"):
        self.mouse_move(x, y)
        self.browser.pointer("down", x, y, button)
        self.mouse_button = button

    def mouse_move(self, x, y):
        self.mouse_at = (x, y)
        self.browser.pointer("move", x, y, self.mouse_button)

    def mouse_up(self):
        self.browser.pointer("up", *self.mouse_at, self.mouse_button)
        self.mouse_button = None
