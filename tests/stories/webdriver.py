"""WebKitGTK's MiniBrowser as a window on the display it is given, driven over classic WebDriver's
HTTP by WebKitWebDriver: one session, its one page. WebDriver hears nothing of the page's
console and tells of an alert only when asked, so the page gets the tests' console recorder,
and the alert standing is asked for whenever a story wants to know.

WebKitWebDriver leaves a command unanswered when an alert opens while the page runs it (it still
answers the commands of alerts), so every other command is watched: an alert standing while it
waits is its answer, "unexpected alert open", as if the alert had come first."""

import base64
import glob
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import urllib.error
import urllib.request

from input_actions import key_actions, mouse_actions
from page_driver import Driver
from process import WAIT_BOUND, Run, wait_until

DRIVER = "WebKitWebDriver"
BROWSER = "/usr/lib/*/webkit2gtk-4.1/MiniBrowser"
WINDOW = {"x": 0, "y": 0, "width": 1024, "height": 768}
# How often a command's wait looks for an alert, in seconds.
ALERT_WATCH = 0.05
# The key WebDriver names an element reference by.
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser(Driver):
    HEARS_CONSOLE = False

    def __init__(self, name="webkit", env=None, webgl=True):
        super().__init__(webgl)
        browsers = glob.glob(BROWSER)
        if not shutil.which(DRIVER) or not browsers:
            raise AssertionError(f"{DRIVER} or MiniBrowser is not installed "
                                 "(scripts/install-deps.sh test or web installs them)")
        self.console_taken = 0
        self.folder = tempfile.mkdtemp(prefix="velta-webkit-")
        port = free_port()
        self.base = f"http://127.0.0.1:{port}"
        self.run = Run([DRIVER, f"--port={port}"], self.folder, dict(env or os.environ), name=name)
        wait_until(lambda: self.ready() or self.fail_if_gone(), f"{DRIVER} ready")
        switches = [] if webgl else ["--enable-webgl=false"]
        # Alerts stay until the stories answer them. No command waits for a page's load: one that
        # did would wait for ever behind an alert the page shows before its load ends.
        capabilities = {"browserName": "MiniBrowser", "unhandledPromptBehavior": "ignore", "pageLoadStrategy": "none",
                        "webkitgtk:browserOptions": {"binary": browsers[0], "args": ["--automation", *switches]}}
        self.session = self.request("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})["sessionId"]
        self.command("POST", "/window/rect", WINDOW)

    def fail_if_gone(self):
        if not self.run.running():
            raise AssertionError(f"{DRIVER} ended with status {self.run.status()}:\n{self.run.stderr()[-2000:]}")
        return False

    def ready(self):
        try:
            return self.request("GET", "/status", timeout=5)["ready"]
        except (OSError, AssertionError):
            return False

    def request(self, method, path, body=None, timeout=WAIT_BOUND):
        """The value of WebDriver's answer; fails with its error."""
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                value = json.load(answer)["value"]
        except urllib.error.HTTPError as error:
            value = json.load(error)["value"]
        if isinstance(value, dict) and "error" in value:
            raise WebDriverError(value["error"], f"{method} {path}: {value['error']}: {value.get('message')}")
        return value

    def command(self, method, path, body=None):
        """A command of the session, answered "unexpected alert open" once an alert stands."""
        answer = {}

        def send():
            try:
                answer["value"] = self.request(method, f"/session/{self.session}{path}", body)
            except (OSError, AssertionError) as error:
                answer["error"] = error
        sending = threading.Thread(target=send, daemon=True)
        sending.start()
        while sending.is_alive():
            sending.join(ALERT_WATCH)
            if sending.is_alive() and self.alert_text() is not None:
                raise WebDriverError("unexpected alert open", f"{method} {path}: an alert opened while it ran")
        if "error" in answer:
            raise answer["error"]
        return answer["value"]

    def alert_text(self):
        """The standing alert's text, or None."""
        try:
            return self.request("GET", f"/session/{self.session}/alert/text")
        except WebDriverError as error:
            if error.code != "no such alert":
                raise
            return None

    def dialog_open(self):
        text = self.alert_text()
        if text is None:
            self.heard_alert_closed()
            return False
        if not self.prompt_open:
            self.heard_alert(text)
        return True

    def alert_messages(self):
        self.dialog_open()
        return super().alert_messages()

    def take_console(self):
        """Adds what the page's recorder has kept since last asked to the console heard. The
        recorder keeps every line, so that a question left unanswered loses none."""
        if not self.dialog_open():
            lines = self.evaluate(f"window.veltaConsole ? veltaConsole.slice({self.console_taken}) : []")
            self.console_taken += len(lines)
            for line in lines:
                self.heard_console(line)

    def console_lines(self):
        self.take_console()
        return super().console_lines()

    def open(self, url):
        self.leave(lambda: self.command("POST", "/url", {"url": url}))

    def reload(self):
        self.take_console()
        self.leave(lambda: self.command("POST", "/refresh", {}))

    def leave(self, navigate):
        """Navigates, and returns once the next document stands (or shows an alert already)."""
        self.evaluate("window.veltaLeft = true")
        navigate()
        self.console_taken = 0

        def next_document():
            try:
                return self.evaluate("!window.veltaLeft && document.readyState !== 'loading'")
            except WebDriverError as error:
                return error.code == "unexpected alert open"
        wait_until(next_document, "the next page's document")

    def evaluate(self, expression):
        return self.command("POST", "/execute/sync", {"script": f"return ({expression});", "args": []})

    def key(self, down, key):
        self.command("POST", "/actions", {"actions": key_actions(down, key)})

    def pointer(self, kind, x, y, button):
        self.command("POST", "/actions", {"actions": mouse_actions(kind, x, y, button)})

    def screenshot(self, box):
        """WebDriver's picture of the viewport, cut to the box."""
        whole = base64.b64decode(self.command("GET", "/screenshot"))
        scale = self.evaluate("devicePixelRatio")
        left, top, width, height = (round(value * scale) for value in box)
        return subprocess.run(["convert", "png:-", "-crop", f"{width}x{height}+{left}+{top}", "+repage", "png:-"],
                              input=whole, capture_output=True, check=True, timeout=30).stdout

    def accept_dialog(self):
        self.request("POST", f"/session/{self.session}/alert/accept", {})
        self.heard_alert_closed()

    def minimise(self):
        self.minimised = True
        self.command("POST", "/window/minimize", {})

    def restore(self):
        self.command("POST", "/window/rect", WINDOW)
        self.minimised = False

    def reset_screen(self):
        # No viewport was set: WebKitWebDriver sets none.
        pass

    def release_input(self):
        self.command("DELETE", "/actions")

    def set_files(self, selector, paths):
        element = self.command("POST", "/element", {"using": "css selector", "value": selector})[ELEMENT]
        self.command("POST", f"/element/{element}/value", {"text": "\n".join(paths)})

    def close(self):
        try:
            self.command("DELETE", "")
        except (OSError, AssertionError):
            pass
        self.run.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


class WebDriverError(AssertionError):
    def __init__(self, code, message):
        super().__init__(message)
        self.code = code
