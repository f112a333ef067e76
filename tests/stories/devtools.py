"""Headless Chromium driven over its DevTools protocol: the browser started with a fresh profile,
one page attached, commands answered, and the page's events kept as they come."""

import base64
import json
import os
import shutil
import tempfile
import urllib.request

from json_socket import JsonSocket
from page_driver import Driver
from process import WAIT_BOUND, Run, wait_until

# Nothing but the page: no updates, sync, first-run pages or other traffic of the browser's own.
QUIET = ["--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--no-first-run", "--no-default-browser-check", "--disable-default-apps"]
# WebGL on SwiftShader, the same software rasteriser on every machine.
SOFTWARE_GL = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
WINDOW_SIZE = "--window-size=1024,768"

# The stories' key names: KeyboardEvent key and code, Windows virtual-key code, and the text a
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


def chromium_command(profile, flags=()):
    command = ["chromium", "--headless=new", *SOFTWARE_GL, *QUIET, WINDOW_SIZE, *flags,
               f"--user-data-dir={profile}", "--remote-debugging-port=0", "about:blank"]
    # Chromium's sandbox refuses to run as root.
    if os.geteuid() == 0:
        command.insert(2, "--no-sandbox")
    return command


def read_port(path):
    """The port Chromium has written into its profile, once it has."""
    try:
        with open(path) as file:
            lines = file.read().splitlines()
    except FileNotFoundError:
        return None
    return lines[0] if len(lines) >= 2 else None


class Browser(Driver):
    """One headless Chromium with one page attached; call() sends a command to the page."""

    def __init__(self, name="chromium", env=None, webgl=True):
        """env: the environment to start it in (headless Chromium needs no display)."""
        super().__init__(webgl)
        if not shutil.which("chromium"):
            raise AssertionError("chromium is not installed (scripts/install-deps.sh test or web installs it)")
        self.profile = tempfile.mkdtemp(prefix="velta-chromium-")
        flags = () if webgl else ["--disable-webgl"]
        self.run = Run(chromium_command(self.profile, flags), self.profile, dict(env or os.environ), name=name)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        port = wait_until(lambda: read_port(port_file) or self.fail_if_gone(), "Chromium's DevTools port",
                          seen=lambda: f"no port in {port_file}, Chromium still running:\n{self.run.stderr()[-2000:]}")
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version", timeout=10) as answer:
            url = json.load(answer)["webSocketDebuggerUrl"]
        self.handlers = []
        self.session = None
        # What is held, for release_input().
        self.fingers = {}
        self.keys_down = set()
        self.mouse_held = None
        self.screen_set = False
        self.focus_emulated = True
        self.socket = JsonSocket(url, "Chromium", self.dispatch, self.run)
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        self.target = next(target["targetId"] for target in targets if target["type"] == "page")
        self.session = self.call("Target.attachToTarget", session=False, targetId=self.target,
                                 flatten=True)["sessionId"]
        self.on_event(self.page_event)
        for domain in ("Page", "Runtime", "Network"):
            self.call(f"{domain}.enable")
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)

    def fail_if_gone(self):
        if not self.run.running():
            raise AssertionError(f"Chromium ended with status {self.run.status()}:\n{self.run.stderr()[-2000:]}")
        return False

    def on_event(self, handler):
        """handler(method, params) is called on the reader thread for every event of the page."""
        self.handlers.append(handler)

    def dispatch(self, message):
        if message.get("sessionId") == self.session:
            for handler in self.handlers:
                handler(message["method"], message.get("params", {}))

    def call(self, method, session=True, timeout=WAIT_BOUND, **params):
        """The result of a command; fails with the protocol's error."""
        fields = {"sessionId": self.session} if session else {}
        answer = self.socket.command(method, params, timeout, **fields)
        if "error" in answer:
            raise AssertionError(f"{method}: {answer['error']}")
        return answer.get("result", {})

    def evaluate(self, expression, timeout=WAIT_BOUND):
        """The value of a JavaScript expression in the page."""
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise AssertionError(f"{expression}: {details.get('exception', {}).get('description', details.get('text'))}")
        return result["result"].get("value")

    def page_event(self, method, params):
        if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "warning"):
            self.heard_console(" ".join(str(argument.get("value", argument.get("description", "")))
                                        for argument in params["args"]))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.heard_console(details.get("exception", {}).get("description", details["text"]))
        elif method == "Page.javascriptDialogOpening":
            self.heard_alert(params["message"])
        elif method == "Page.javascriptDialogClosed":
            self.heard_alert_closed()
        elif method == "Network.requestWillBeSent":
            self.heard_request(params["request"]["url"])

    def open(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload")

    def key(self, down, key):
        if down:
            self.keys_down.add(key)
        else:
            self.keys_down.discard(key)
        name, code, virtual, text = KEYS[key]
        params = {"type": "keyUp", "key": name, "code": code, "windowsVirtualKeyCode": virtual}
        if down:
            params["type"] = "keyDown" if text else "rawKeyDown"
            if text:
                params["text"] = text
        self.call("Input.dispatchKeyEvent", **params)

    def pointer(self, kind, x, y, button):
        if kind != "move":
            self.mouse_held = (x, y, button) if kind == "down" else None
        event = {"down": "mousePressed", "move": "mouseMoved", "up": "mouseReleased"}[kind]
        params = {"type": event, "x": x, "y": y, "button": button or "none"}
        if kind == "move":
            params["buttons"] = {"left": 1, "right": 2}.get(button, 0)
        else:
            params["clickCount"] = 1
        self.call("Input.dispatchMouseEvent", **params)

    def touch(self, kind, points):
        # A touch's start and moves name every finger on the screen, its end the fingers lifted.
        if kind == "up":
            for finger in points:
                self.fingers.pop(finger)
        else:
            self.fingers.update(points)
        named = points if kind == "up" else self.fingers
        event = {"down": "touchStart", "move": "touchMove", "up": "touchEnd"}[kind]
        self.call("Input.dispatchTouchEvent", type=event,
                  touchPoints=[{"x": x, "y": y, "id": finger} for finger, (x, y) in named.items()])

    def drop_files(self, x, y, paths):
        data = {"items": [], "files": list(paths), "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.call("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)

    def set_screen(self, width, height, ratio, touch):
        """Chromium's emulation of the device: its screen, the viewport, the pixel density and, for a
        phone, the viewport setting honoured and a touch screen."""
        self.screen_set = True
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                  mobile=touch, screenWidth=width, screenHeight=height)
        self.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)

    def reset_screen(self):
        if self.screen_set:
            self.call("Emulation.clearDeviceMetricsOverride")
            self.call("Emulation.setTouchEmulationEnabled", enabled=False)
            self.screen_set = False

    def release_input(self):
        for key in list(self.keys_down):
            self.key(False, key)
        if self.mouse_held:
            self.pointer("up", *self.mouse_held)
        if self.fingers:
            self.touch("up", dict(self.fingers))

    def screenshot(self, box):
        left, top, width, height = box
        shot = self.call("Page.captureScreenshot", format="png",
                         clip={"x": left, "y": top, "width": width, "height": height, "scale": 1})
        return base64.b64decode(shot["data"])

    def accept_dialog(self):
        self.call("Page.handleJavaScriptDialog", accept=True)

    def lose_focus(self):
        self.focus_emulated = False
        self.call("Emulation.setFocusEmulationEnabled", enabled=False)

    def minimise(self):
        # An emulated focus keeps the page shown.
        self.lose_focus()
        self.minimised = True
        self.set_window_state("minimized")

    def restore(self):
        self.set_window_state("normal")
        self.minimised = False
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)
        self.focus_emulated = True

    def restore_window(self):
        if self.minimised or not self.focus_emulated:
            self.restore()

    def set_files(self, selector, paths):
        document = self.call("DOM.getDocument")
        node = self.call("DOM.querySelector", nodeId=document["root"]["nodeId"], selector=selector)
        self.call("DOM.setFileInputFiles", files=list(paths), nodeId=node["nodeId"])

    def window_id(self):
        return self.call("Browser.getWindowForTarget", session=False, targetId=self.target)["windowId"]

    def set_window_state(self, state):
        self.call("Browser.setWindowBounds", session=False, windowId=self.window_id(),
                  bounds={"windowState": state})

    def close(self):
        try:
            if not self.socket.closed:
                self.call("Browser.close", session=False, timeout=10)
        except AssertionError:
            pass
        self.run.stop()
        self.socket.close()
        shutil.rmtree(self.profile, ignore_errors=True)
