"""Headless Chromium driven over its DevTools protocol: the browser started with a fresh profile,
one page attached, commands answered, and the page's events kept as they come. A reader thread
takes every message off the socket, so that events still arrive while a command waits (an alert
stops the page's script, and with it any evaluation, until it is answered)."""

import json
import os
import shutil
import tempfile
import threading
import urllib.request

import websocket

from process import WAIT_BOUND, Run, wait_until

# Nothing but the page: no updates, sync, first-run pages or other traffic of the browser's own.
QUIET = ["--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--no-first-run", "--no-default-browser-check", "--disable-default-apps"]
# WebGL on SwiftShader, the same software rasteriser on every machine.
SOFTWARE_GL = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
WINDOW_SIZE = "--window-size=1024,768"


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


class Browser:
    """One headless Chromium with one page attached; call() sends a command to the page. flags
    go on its command line."""

    def __init__(self, name="chromium", flags=()):
        if not shutil.which("chromium"):
            raise AssertionError("chromium is not installed (scripts/install-deps.sh web installs it)")
        self.profile = tempfile.mkdtemp(prefix="velta-chromium-")
        self.run = Run(chromium_command(self.profile, flags), self.profile, dict(os.environ), name=name)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        port = wait_until(lambda: read_port(port_file) or self.fail_if_gone(), "Chromium's DevTools port")
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version", timeout=10) as answer:
            url = json.load(answer)["webSocketDebuggerUrl"]
        self.socket = websocket.create_connection(url, timeout=WAIT_BOUND, suppress_origin=True)
        self.lock = threading.Condition()
        self.answers = {}
        self.handlers = []
        self.next_id = 0
        self.closed = False
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        self.target = next(target["targetId"] for target in targets if target["type"] == "page")
        self.session = self.call("Target.attachToTarget", session=False, targetId=self.target,
                                 flatten=True)["sessionId"]

    def fail_if_gone(self):
        if not self.run.running():
            raise AssertionError(f"Chromium ended with status {self.run.status()}:\n{self.run.stderr()[-2000:]}")
        return False

    def on_event(self, handler):
        """handler(method, params) is called on the reader thread for every event of the page."""
        self.handlers.append(handler)

    def read(self):
        while True:
            try:
                message = json.loads(self.socket.recv())
            except (websocket.WebSocketException, OSError, ValueError):
                with self.lock:
                    self.closed = True
                    self.lock.notify_all()
                return
            if "id" in message:
                with self.lock:
                    self.answers[message["id"]] = message
                    self.lock.notify_all()
            elif message.get("sessionId") == getattr(self, "session", None):
                for handler in self.handlers:
                    handler(message["method"], message.get("params", {}))

    def call(self, method, session=True, timeout=WAIT_BOUND, **params):
        """The result of a command; fails with the protocol's error."""
        with self.lock:
            self.next_id += 1
            number = self.next_id
        message = {"id": number, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        self.socket.send(json.dumps(message))
        with self.lock:
            if not self.lock.wait_for(lambda: number in self.answers or self.closed, timeout):
                raise AssertionError(f"Chromium did not answer {method} within {timeout} s")
            if number not in self.answers:
                raise AssertionError(f"Chromium closed its connection before answering {method}")
            answer = self.answers.pop(number)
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

    def window_id(self):
        return self.call("Browser.getWindowForTarget", session=False, targetId=self.target)["windowId"]

    def set_window_state(self, state):
        self.call("Browser.setWindowBounds", session=False, windowId=self.window_id(),
                  bounds={"windowState": state})

    def cpu_seconds(self):
        """User and system time of Chromium's processes so far: the browser and its descendants."""
        children, times = {}, {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as file:
                    fields = file.read().rpartition(")")[2].split()
            except OSError:
                continue
            children.setdefault(int(fields[1]), []).append(int(entry))
            times[int(entry)] = int(fields[11]) + int(fields[12])
        total, waiting = 0, [self.run.pid]
        while waiting:
            pid = waiting.pop()
            total += times.get(pid, 0)
            waiting.extend(children.get(pid, []))
        return total / os.sysconf("SC_CLK_TCK")

    def close(self):
        try:
            if not self.closed:
                self.call("Browser.close", session=False, timeout=10)
        except AssertionError:
            pass
        self.run.stop()
        self.socket.close()
        shutil.rmtree(self.profile, ignore_errors=True)
