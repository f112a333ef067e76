"""Firefox ESR as a window on the display it is given, driven over WebDriver BiDi by its own remote
agent (no geckodriver): started with a fresh profile, one session, its one page, and the page's
console, alerts and requests kept as they come; the window minimised and restored by the window
manager, through xdotool."""

import base64
import json
import os
import shutil
import subprocess
import tempfile

from json_socket import JsonSocket
from input_actions import key_actions, mouse_actions, touch_actions
from page_driver import Driver
from process import WAIT_BOUND, Run, wait_until

FIREFOX = "firefox-esr"
# The remote agent sets the preferences automation needs (no first-run pages, no updates); these
# keep the rest of the browser's own traffic and questions away.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.aboutwelcome.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
}
# Firefox started on a page rather than on about:blank gives that page the keyboard focus, not
# its address bar; the pages opened later keep it.
FIRST_PAGE = "data:text/html,"
WINDOW_SIZE = ("1024", "768")
EVENTS = ["log.entryAdded", "browsingContext.userPromptOpened", "browsingContext.userPromptClosed",
          "network.beforeRequestSent"]


def plain(value):
    """A BiDi remote value as a plain Python value; None for what has none (functions, nodes)."""
    kind = value.get("type")
    if kind == "array":
        return [plain(item) for item in value["value"]]
    if kind == "object":
        return {key if isinstance(key, str) else plain(key): plain(item) for key, item in value["value"]}
    return value.get("value")


def read_server_file(path):
    """The remote agent's address, once it has written the file into the profile."""
    try:
        with open(path) as file:
            server = json.load(file)
    except (FileNotFoundError, ValueError):
        return None
    return f"ws://{server['ws_host']}:{server['ws_port']}/session"


class Browser(Driver):
    def __init__(self, name="firefox", env=None, webgl=True):
        super().__init__(webgl)
        if not shutil.which(FIREFOX):
            raise AssertionError(f"{FIREFOX} is not installed (scripts/install-deps.sh test or web installs it)")
        self.profile = tempfile.mkdtemp(prefix="velta-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as file:
            for preference, value in {**PREFERENCES, "webgl.disabled": not webgl}.items():
                file.write(f"user_pref({json.dumps(preference)}, {json.dumps(value)});\n")
        command = [FIREFOX, "--profile", self.profile, "--no-remote", "--remote-debugging-port", "0",
                   "--width", WINDOW_SIZE[0], "--height", WINDOW_SIZE[1], FIRST_PAGE]
        self.env = dict(env or os.environ)
        self.run = Run(command, self.profile, dict(self.env, MOZ_CRASHREPORTER_DISABLE="1"), name=name)
        server_file = os.path.join(self.profile, "WebDriverBiDiServer.json")
        url = wait_until(lambda: read_server_file(server_file) or self.fail_if_gone(), "Firefox's remote agent")
        self.socket = JsonSocket(url, "Firefox", self.page_event, self.run)
        # Alerts stay until the stories answer them.
        self.call("session.new", capabilities={"alwaysMatch": {"unhandledPromptBehavior": {"default": "ignore"}}})
        top = self.call("browsingContext.getTree")["contexts"][0]
        self.context = top["context"]
        self.x_window = None
        self.screen_set = False
        self.call("session.subscribe", events=EVENTS, contexts=[self.context])

    def fail_if_gone(self):
        if not self.run.running():
            raise AssertionError(f"Firefox ended with status {self.run.status()}:\n{self.run.stderr()[-2000:]}")
        return False

    def call(self, method, timeout=WAIT_BOUND, **params):
        """The result of a command; fails with the protocol's error."""
        answer = self.socket.command(method, params, timeout)
        if answer.get("type") == "error":
            raise AssertionError(f"{method}: {answer['error']}: {answer.get('message')}")
        return answer.get("result", {})

    def page_event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "log.entryAdded":
            if params["type"] == "javascript" or params.get("level") in ("error", "warn"):
                self.heard_console(params.get("text") or "")
        elif method == "browsingContext.userPromptOpened":
            self.heard_alert(params["message"])
        elif method == "browsingContext.userPromptClosed":
            self.heard_alert_closed()
        elif method == "network.beforeRequestSent":
            self.heard_request(params["request"]["url"])

    def open(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="interactive")

    def reload(self):
        self.call("browsingContext.reload", context=self.context, wait="interactive")

    def evaluate(self, expression, ownership="none"):
        answer = self.call("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=False, resultOwnership=ownership)
        if answer["type"] == "exception":
            raise AssertionError(f"{expression}: {answer['exceptionDetails']['text']}")
        return plain(answer["result"]) if ownership == "none" else answer["result"]

    def key(self, down, key):
        self.call("input.performActions", context=self.context, actions=key_actions(down, key))

    def pointer(self, kind, x, y, button):
        self.call("input.performActions", context=self.context, actions=mouse_actions(kind, x, y, button))

    def touch(self, kind, points):
        self.call("input.performActions", context=self.context, actions=touch_actions(kind, points))

    def set_screen(self, width, height, ratio, touch):
        # The viewport and its density only: Firefox's driver emulates no phone, nor its touch screen.
        self.screen_set = True
        self.call("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height},
                  devicePixelRatio=ratio)

    def reset_screen(self):
        if self.screen_set:
            self.call("browsingContext.setViewport", context=self.context, viewport=None, devicePixelRatio=None)
            self.screen_set = False

    def release_input(self):
        self.call("input.releaseActions", context=self.context)

    def screenshot(self, box):
        left, top, width, height = box
        shot = self.call("browsingContext.captureScreenshot", context=self.context,
                         clip={"type": "box", "x": left, "y": top, "width": width, "height": height})
        return base64.b64decode(shot["data"])

    def accept_dialog(self):
        self.call("browsingContext.handleUserPrompt", context=self.context, accept=True)

    def minimise(self):
        # By the window manager, as a user minimises it: the remote agent of Firefox ESR 140 (Debian 12's
        # without its security updates) has no command for it.
        self.x_window = self.xdotool("search", "--onlyvisible", "--pid", str(self.run.pid)).split()[0]
        self.minimised = True
        self.xdotool("windowminimize", self.x_window)

    def restore(self):
        self.xdotool("windowactivate", self.x_window)
        self.minimised = False

    def xdotool(self, *arguments):
        """What xdotool says, run on the browser's display."""
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True, check=True,
                              timeout=30).stdout

    def set_files(self, selector, paths):
        node = self.evaluate(f"document.querySelector({json.dumps(selector)})", ownership="root")
        self.call("input.setFiles", context=self.context, element={"sharedId": node["sharedId"]}, files=list(paths))

    def close(self):
        try:
            if not self.socket.closed:
                self.call("browser.close", timeout=10)
        except AssertionError:
            pass
        self.run.stop()
        self.socket.close()
        shutil.rmtree(self.profile, ignore_errors=True)
