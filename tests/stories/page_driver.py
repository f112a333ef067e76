"""What the browser session needs of a browser engine's driver, each engine's in a file of its own
(devtools.py, bidi.py, webdriver.py): one browser with one page, with WebGL or without, and in it
navigation and reload, JavaScript evaluated, keys held and let go, the mouse and fingers pressed,
moved and lifted, a rectangle of the page as a picture, alerts and the console, the window
minimised and restored, a file given to a file input, and the processor time of the browser's
processes; where the engine's driver offers them, files dropped on the page from outside and the
viewport set to another device's. What a driver hears as it comes is kept here once, and so is the
tidying up that lets the next story have the browser as it started."""

import threading

from process import tree_cpu_seconds


class Driver:
    # Lines the engine itself puts on the page's console, by what says them.
    NOISE = {}
    # Whether the engine reports the page's console itself; else the page gets the tests' recorder.
    HEARS_CONSOLE = True

    def __init__(self, webgl=True):
        """A driver's own arguments are its name, the environment to start the browser in and
        whether the browser offers WebGL."""
        self.webgl = webgl
        self.lock = threading.Lock()
        self.console = []
        self.alerts = []
        self.requests = []
        self.prompt_open = False
        self.minimised = False

    def forget(self):
        """Drops what was heard so far: the next page starts with a console and alerts of its own."""
        with self.lock:
            self.console, self.alerts, self.requests = [], [], []

    def running(self):
        return self.run.running()

    def tidy(self):
        """Puts the browser back as it started, for another story: no alert standing, no key, button
        or finger held, the window shown and its viewport its own, on an empty page, nothing heard."""
        if self.dialog_open():
            self.accept_dialog()
        self.release_input()
        self.restore_window()
        self.reset_screen()
        self.open("about:blank")
        self.forget()

    def release_input(self):
        """Lets go of every key, mouse button and finger still held."""
        raise NotImplementedError

    def restore_window(self):
        """The window shown and in front again, if it was minimised or had lost the focus."""
        if self.minimised:
            self.restore()

    def reset_screen(self):
        """The viewport and pixel density back to the browser's own, if set_screen() set others."""
        raise NotImplementedError

    # Kept as it comes, from whichever thread hears it.

    def heard_console(self, text):
        with self.lock:
            self.console.extend(text.splitlines())

    def heard_alert(self, message):
        with self.lock:
            self.alerts.append(message)
            self.prompt_open = True

    def heard_alert_closed(self):
        with self.lock:
            self.prompt_open = False

    def heard_request(self, url):
        # A data: address is the page's own text, fetched from nowhere.
        if not url.startswith("data:"):
            with self.lock:
                self.requests.append(url)

    # What every engine gives.

    def dialog_open(self):
        """True while an alert stands on the page."""
        return self.prompt_open

    def console_lines(self):
        return list(self.console)

    def alert_messages(self):
        return list(self.alerts)

    def requested(self):
        return list(self.requests)

    def cpu_seconds(self):
        """User and system time of the browser and every process it started (renderer, GPU) so far."""
        return tree_cpu_seconds(self.run.pid)

    def open(self, url):
        """Navigates the page to url; returns once its document stands, before its load ends."""
        raise NotImplementedError

    def reload(self):
        raise NotImplementedError

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page, as plain Python values."""
        raise NotImplementedError

    def key(self, down, key):
        """The story's key ("Up", "l", "F1", "Return", ...) down or up, as the engine's input gives it."""
        raise NotImplementedError

    def screenshot(self, box):
        """PNG of the page's rectangle (left, top, width, height), in CSS pixels of the viewport."""
        raise NotImplementedError

    def pointer(self, kind, x, y, button):
        """The mouse "move"d to (x, y), in CSS pixels of the viewport, with button ("left",
        "right" or None) held, or the button going "down" or "up" there."""
        raise NotImplementedError

    def touch(self, kind, points):
        """Fingers on the touch screen going "down", "move"d or lifted "up": points holds each
        finger that does so, by its number, at (x, y) in CSS pixels of the viewport. Any other
        finger stays where it is."""
        raise NotImplementedError

    def drop_files(self, x, y, paths):
        """These files dragged from outside the browser and dropped at (x, y)."""
        raise NotImplementedError

    def set_screen(self, width, height, ratio, touch):
        """The viewport this size in CSS pixels at ratio device pixels each; with touch, laid out
        as on a phone's touch screen. The page follows at once, as after a resize."""
        raise NotImplementedError

    def accept_dialog(self):
        """Answers the standing alert with its OK button."""
        raise NotImplementedError

    def minimise(self):
        """Has the browser's window minimised; the page is then hidden."""
        raise NotImplementedError

    def restore(self):
        raise NotImplementedError

    def set_files(self, selector, paths):
        """Gives the file input the selector finds these files, as picking them in its dialog does."""
        raise NotImplementedError

    def close(self):
        raise NotImplementedError
