"""The program as a web page in headless Chromium: the page's folder served on 127.0.0.1 from a
fresh folder of its own, the page driven over the DevTools protocol. A window is a canvas of the
page; the console's errors are the program's standard error; a message box is an alert; a hidden
page is a minimised window. Frames are counted from outside the program, as on the desktop: a
script put into the page before its own counts the requests for a display frame the program
makes at each swap, and the canvases that made them."""

import base64
import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading

from devtools import Browser
from picture import Image
from process import WAIT_BOUND, wait_until
from session import DEFAULT, Session, Window

# The page's files, as the web build leaves them beside its qor.tga.
PAGE_FILES = ("velta.html", "velta_page.js", "velta.js", "velta.wasm")
# The page is served from a folder below the server's root, so that anything it fetched from
# outside its own folder would show.
PAGE_FOLDER = "velta"

FRAME_COUNTER = """
(function () {
  const request = window.requestAnimationFrame.bind(window);
  const counted = new WeakSet();
  // While holding, the program's next request waits here: it stands still after that swap.
  window.veltaFrames = {swaps: 0, windows: 0, holding: false, held: null, swapsWhenHidden: null};
  // Heard before any listener of the page's own, so before the program can learn of it.
  document.addEventListener("visibilitychange", function () {
    veltaFrames.swapsWhenHidden = document.hidden ? veltaFrames.swaps : null;
  });
  window.requestAnimationFrame = function (callback) {
    const canvas = document.querySelector("#screen canvas");
    veltaFrames.swaps += 1;
    if (veltaFrames.swaps === 1)
      veltaFrames.firstSwapAt = performance.now();
    if (canvas && !counted.has(canvas)) {
      counted.add(canvas);
      veltaFrames.windows += 1;
    }
    if (veltaFrames.holding) {
      veltaFrames.held = callback;
      return 0;
    }
    return request(callback);
  };
  veltaFrames.release = function () {
    const callback = veltaFrames.held;
    veltaFrames.holding = false;
    veltaFrames.held = null;
    if (callback)
      request(callback);
  };
})();
"""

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

# Key names of the stories: KeyboardEvent key and code, Windows virtual-key code, and the text a
# printable key types.
KEYS = {
    "Up": ("ArrowUp", "ArrowUp", 38, None),
    "Down": ("ArrowDown", "ArrowDown", 40, None),
    "Left": ("ArrowLeft", "ArrowLeft", 37, None),
    "Right": ("ArrowRight", "ArrowRight", 39, None),
    "l": ("l", "KeyL", 76, "l"),
    "F1": ("F1", "F1", 112, None),
    "Escape": ("Escape", "Escape", 27, None),
    "Return": ("Enter", "Enter", 13, "\r"),
}


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


class BrowserSession(Session):
    # Lines the browser itself puts on the page's console, by what says them.
    NOISE = {}

    def __init__(self, name, page="velta.html", build=None):
        """The page's files come from build, else from the folder VELTA_WEB_BUILD names."""
        super().__init__(name)
        self.page = page
        self.build = build
        self.browser = None
        self.server = None
        self.console = []
        self.alerts = []
        self.dialog_open = False
        self.requests = []
        self.last_frames = {"swaps": 0, "windows": 0}
        self.started = False
        self.from_file = False
        self.screen = None
        self.fingers = {}
        self.mouse_at = (0, 0)
        self.mouse_button = None

    # The program.

    def start(self, texture=DEFAULT, environment=None, prepare=None, webgl=True, from_file=False):
        """Serves a fresh copy of the page's folder whose qor.tga holds the texture (DEFAULT: the
        build's; None: none at all) and opens the page in a fresh browser: one without WebGL
        unless webgl, and from its file rather than from the server if from_file."""
        if environment:
            raise AssertionError("the page takes no environment")
        self.end_program()
        self.console, self.alerts, self.requests = [], [], []
        self.dialog_open = False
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
        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(QuietHandler, directory=root))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.browser = Browser(f"Chromium for {self.name}", () if webgl else ["--disable-webgl"])
        self.browser.on_event(self.page_event)
        for domain in ("Page", "Runtime", "Network"):
            self.browser.call(f"{domain}.enable")
        self.browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        if self.screen:
            self.emulate_screen()
        self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=FRAME_COUNTER)
        self.from_file = from_file
        self.browser.call("Page.navigate", url=self.page_url())
        self.started = True

    def page_url(self):
        if self.from_file:
            return f"file://{os.path.join(self.folder, self.page)}"
        return f"http://127.0.0.1:{self.server.server_address[1]}/{PAGE_FOLDER}/{self.page}"

    def visit(self, url):
        """Has the browser open another address, as a user typing it would."""
        self.console, self.alerts, self.requests = [], [], []
        self.browser.call("Page.navigate", url=url)

    def page_event(self, method, params):
        if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "warning"):
            text = " ".join(str(argument.get("value", argument.get("description", "")))
                            for argument in params["args"])
            self.console.extend(text.splitlines())
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.console.append(details.get("exception", {}).get("description", details["text"]))
        elif method == "Page.javascriptDialogOpening":
            caption, _, text = params["message"].partition("\n\n")
            self.alerts.append(f"{caption}: {text}")
            self.dialog_open = True
        elif method == "Page.javascriptDialogClosed":
            self.dialog_open = False
        elif method == "Network.requestWillBeSent":
            self.requests.append(params["request"]["url"])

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
                                 + "\n".join(self.console[-40:]))

    def wait_end(self, timeout=WAIT_BOUND):
        """The exit status the page shows once the program has ended."""
        try:
            wait_until(lambda: not self.dialog_open and self.page_state() == "ended",
                       "the page showing that VELTA has ended", timeout)
        except AssertionError:
            raise AssertionError(f"the program on {self.name} did not end within {timeout} s "
                                 f"({self.state()}); alerts: {self.alerts}")
        status = self.browser.evaluate("document.body.dataset.exitStatus")
        if not status.isdigit():
            raise AssertionError(f"the program stopped on a fault; console:\n" + "\n".join(self.console[-40:]))
        return int(status)

    def pause(self):
        """Holds the program at its next swap; returns once it stands there (or has ended)."""
        self.browser.evaluate("veltaFrames.holding = true")
        wait_until(lambda: self.dialog_open or self.browser.evaluate(
            "veltaFrames.held !== null || document.body.dataset.state === 'ended'"), "the program held at a swap")

    def resume(self):
        if not self.dialog_open:
            self.browser.evaluate("veltaFrames.release()")

    def end_program(self):
        if self.browser is not None:
            self.browser.close()
            self.browser = None
        if self.server is not None:
            self.server.shutdown()
            self.server.server_close()
            self.server = None
        self.started = False

    # Frames.

    def frame_counts(self):
        if not self.dialog_open and self.browser is not None:
            counts = self.browser.evaluate("window.veltaFrames || null")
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

    def browser_cpu_seconds(self):
        """Processor time of the browser and every process it started (renderer, GPU) so far."""
        return self.browser.cpu_seconds()

    def frames_when_hidden(self):
        """The frames presented before the page was last hidden, while it stays hidden."""
        return self.browser.evaluate("veltaFrames.swapsWhenHidden")

    # Standard error and message boxes.

    def stderr_text(self):
        return "".join(line + "\n" for line in self.console)

    def message_boxes(self):
        return list(self.alerts)

    def dismiss_message_box(self):
        wait_until(lambda: self.dialog_open, "an alert on the page")
        self.browser.call("Page.handleJavaScriptDialog", accept=True)
        wait_until(lambda: not self.dialog_open, "the alert answered")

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
        return wait_until(window, f"the page's canvas on {self.name}")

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
        wait_until(lambda: self.browser.evaluate("document.hasFocus()"), "the page having the focus")

    def key_event(self, kind, key):
        name, code, virtual, text = KEYS[key]
        params = {"type": kind, "key": name, "code": code, "windowsVirtualKeyCode": virtual}
        if kind == "keyDown" and text:
            params["text"] = text
        elif kind == "keyDown":
            params["type"] = "rawKeyDown"
        self.browser.call("Input.dispatchKeyEvent", **params)

    def key_down(self, key):
        self.key_event("keyDown", key)

    def key_up(self, key):
        self.key_event("keyUp", key)

    def screenshot(self, window):
        box = self.canvas(window, "(r => [r.left, r.top, r.width, r.height])(c.getBoundingClientRect())")
        if not box:
            raise AssertionError(f"{window} is not on the page")
        left, top, width, height = box
        shot = self.browser.call("Page.captureScreenshot", format="png",
                                 clip={"x": left, "y": top, "width": width, "height": height, "scale": 1})
        png = base64.b64decode(shot["data"])
        ppm = subprocess.run(["convert", "png:-", "ppm:-"], input=png, capture_output=True, check=True,
                             timeout=30).stdout
        return Image.from_ppm(ppm)

    def minimise(self, window, holding=None):
        """Minimises the browser's window, which hides the page; holding, if given, goes down first."""
        if holding:
            self.key_down(holding)
        # An emulated focus keeps the page shown.
        self.browser.call("Emulation.setFocusEmulationEnabled", enabled=False)
        self.browser.set_window_state("minimized")
        wait_until(lambda: self.browser.evaluate("document.hidden"), "the page hidden")

    def restore(self, window, tap=None):
        self.browser.set_window_state("normal")
        self.browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        wait_until(lambda: not self.browser.evaluate("document.hidden"), "the page shown again")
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
        """Every address the page has asked for so far."""
        return list(self.requests)

    def page_folder_url(self):
        return self.page_url().rsplit("/", 1)[0] + "/"

    def give_picture(self, path):
        """Gives the page a picture file, as its file button does."""
        document = self.browser.call("DOM.getDocument")
        node = self.browser.call("DOM.querySelector", nodeId=document["root"]["nodeId"], selector="#picture")
        self.browser.call("DOM.setFileInputFiles", files=[path], nodeId=node["nodeId"])

    def drop_picture(self, path):
        """Drags a picture file onto the middle of the page and drops it there."""
        viewport = self.page_layout()["viewport"]
        x, y = viewport["width"] / 2, viewport["height"] / 2
        data = {"items": [], "files": [path], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.browser.call("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)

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

    # Chromium's own: its emulation of other screens, and input from its DevTools protocol.

    def set_screen(self, width, height, ratio=1, touch=False):
        """The viewport and the screen this size in CSS pixels, at this pixel density; with touch,
        a phone's touch screen and layout (the viewport setting honoured). Before start() for the
        page's first layout, after it at once, as a resized window or a turned phone."""
        self.screen = {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch,
                       "screenWidth": width, "screenHeight": height}
        if self.browser is not None:
            self.emulate_screen()

    def emulate_screen(self):
        self.browser.call("Emulation.setDeviceMetricsOverride", **self.screen)
        self.browser.call("Emulation.setTouchEmulationEnabled", enabled=self.screen["mobile"], maxTouchPoints=5)

    def touch(self, kind, fingers):
        points = [{"x": x, "y": y, "id": finger} for finger, (x, y) in fingers.items()]
        self.browser.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def finger_down(self, x, y, finger=0):
        """A finger on the touch screen at (x, y), in CSS pixels of the viewport, beside any other
        finger there."""
        self.fingers[finger] = (x, y)
        self.touch("touchStart", self.fingers)

    def finger_move(self, x, y, finger=0):
        self.fingers[finger] = (x, y)
        self.touch("touchMove", self.fingers)

    def finger_up(self, finger=0):
        # A touch's end names the fingers lifted.
        self.touch("touchEnd", {finger: self.fingers.pop(finger)})

    def mouse_down(self, x, y, button="left"):
        self.mouse_move(x, y)
        self.browser.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button=button, clickCount=1)
        self.mouse_button = button

    def mouse_move(self, x, y):
        pressed = self.mouse_button
        self.mouse_at = (x, y)
        self.browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y,
                          button=pressed or "none", buttons={"left": 1, "right": 2}.get(pressed, 0))

    def mouse_up(self):
        x, y = self.mouse_at
        self.browser.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button=self.mouse_button,
                          clickCount=1)
        self.mouse_button = None
