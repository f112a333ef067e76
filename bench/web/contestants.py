"""The web bench's contestants: VELTA's page or the bare WebGL peer, each in a headless Chromium of
its own (the stories' browser session, WebGL on SwiftShader). Between its turns a contestant's
browser stands stopped, every one of its processes, so that only one browser runs at a time; at
each end of a turn the page stands held at a swap, so that the frames of a turn are exact, and the
processor time is read while the browser is stopped, so that it is exact too."""

import os
import re
import shutil
import signal
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "stories"))
from browser import BrowserSession  # noqa: E402
from process import wait_until  # noqa: E402

PAGE = "velta.html"
PEER_PAGE = "peer_cube.html"
PEER_SCRIPT = "peer_cube.js"
# The page's own scripts, which the peer's page has its script in place of.
PAGE_SCRIPTS = '<script src="velta.js"></script>\n<script src="velta_page.js"></script>'
# Frames before the first turn, so that loading and compiling are over.
WARM_FRAMES = 30
# SwiftShader's workers, as it names its threads, in the browser's GPU process.
SWIFTSHADER_WORKER = re.compile(r"Thread<\d+>")
# The shown canvas's drawing buffer.
BUFFER = """
(() => {
  const c = Array.from(document.querySelectorAll('#screen canvas')).find(c => c.style.display !== 'none');
  return c ? [c.width, c.height] : null;
})()
"""
# Notes the time at which the page comes to stand at a swap, and tells whoever waits for it.
NOTE_HOLDS = """
(() => {
  let held = veltaFrames.held;
  Object.defineProperty(veltaFrames, "held", {
    get() { return held; },
    set(value) {
      held = value;
      if (value !== null && veltaFrames.onHeld) {
        const told = veltaFrames.onHeld;
        veltaFrames.onHeld = null;
        told([veltaFrames.swaps, performance.now()]);
      }
    },
  });
  return true;
})()
"""
# Holds the page at its next swap; the frames so far and when it came to stand there.
HOLD = """
new Promise(told => {
  veltaFrames.onHeld = told;
  veltaFrames.holding = true;
})
"""
# Lets the page go on drawing; when it was let go.
RELEASE = "(() => { const at = performance.now(); veltaFrames.release(); return at; })()"


def add_peer(folder):
    """The peer's page beside the program's: the program's own page with the peer's script in place
    of the page's two, so that the peer draws in the same layout, with the same text and keys."""
    with open(os.path.join(folder, PAGE)) as file:
        html = file.read()
    if html.count(PAGE_SCRIPTS) != 1:
        raise RuntimeError(f"{PAGE} no longer loads its program as {PAGE_SCRIPTS!r}: the peer's page cannot be made")
    with open(os.path.join(folder, PEER_PAGE), "w") as file:
        file.write(html.replace(PAGE_SCRIPTS, f'<script src="{PEER_SCRIPT}"></script>'))
    shutil.copy(os.path.join(HERE, PEER_SCRIPT), folder)


def process_tree(root):
    """The process and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as file:
                parent = int(file.read().rpartition(")")[2].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    tree, waiting = [], [root]
    while waiting:
        pid = waiting.pop()
        tree.append(pid)
        waiting.extend(children.get(pid, []))
    return tree


def process_state(pid):
    try:
        with open(f"/proc/{pid}/stat") as file:
            return file.read().rpartition(")")[2].split()[0]
    except OSError:
        return "gone"


def thread_files(pids, name):
    """{(pid, thread id): text} of each thread's /proc/PID/task/TID/NAME; a thread or process that
    ends while it is read is left out."""
    texts = {}
    for pid in pids:
        try:
            threads = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for thread in threads:
            try:
                with open(f"/proc/{pid}/task/{thread}/{name}") as file:
                    texts[(pid, thread)] = file.read()
            except OSError:
                continue
    return texts


def thread_nanoseconds(pids):
    """{(pid, thread id): nanoseconds on a processor} of the processes' threads, from the
    scheduler's statistics, exact where /proc/PID/stat's clock ticks round to 10 ms."""
    return {key: int(text.split()[0]) for key, text in thread_files(pids, "schedstat").items()}


def thread_names(pids):
    return [text.strip() for text in thread_files(pids, "comm").values()]


def seconds_between(before, after):
    """Processor seconds between two readings; a thread gone in between takes its last part along."""
    return sum(nanoseconds - before.get(thread, 0) for thread, nanoseconds in after.items()) / 1e9


class Contestant:
    """One page in a browser of its own, standing stopped and held at a swap between its turns."""

    def __init__(self, name, peer, paced=True, screen=None):
        """Unless paced, the page is opened unpaced (?unpaced); screen is (width, height, device
        pixels per CSS pixel) for the browser's emulation of another screen, None for its own."""
        self.name = name
        self.peer = peer
        self.session = BrowserSession(f"web bench, {name}", page=PEER_PAGE if peer else PAGE, paced=paced)
        self.stopped = False
        if screen:
            self.session.set_screen(*screen)

    def start(self):
        """Opens the page; returns once it has drawn its first frames and stands held and stopped."""
        session = self.session
        session.start(prepare=add_peer if self.peer else None)
        wait_until(lambda: session.frames() >= WARM_FRAMES, f"{WARM_FRAMES} frames of {session.page}",
                   seen=lambda: f"{session.frames()} frames, the page {session.state()}; console:\n"
                   + session.console_tail())
        self.evaluate(NOTE_HOLDS)
        self.buffer = tuple(self.evaluate(BUFFER))
        self.swiftshader_workers = sum(1 for name in thread_names(self.pids()) if SWIFTSHADER_WORKER.fullmatch(name))
        self.swaps, _ = self.evaluate(HOLD)
        self.stop()
        return self

    def evaluate(self, expression):
        """The value of the expression in the page, a promise's once it is kept."""
        result = self.session.browser.call("Runtime.evaluate", expression=expression, returnByValue=True,
                                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{self.name}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def screenshot(self):
        """The picture the page shows in its canvas, while it runs."""
        return self.session.screenshot(self.session.wait_for_window())

    def pids(self):
        return process_tree(self.session.browser.run.pid)

    def stop(self):
        """Stops every process of the browser; returns once each stands stopped."""
        pids = self.pids()
        # Marked first, so that close() resumes them even if a stop fails half way.
        self.stopped = True
        while True:
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGSTOP)
                except ProcessLookupError:
                    pass
            wait_until(lambda: all(process_state(pid) in ("T", "gone") for pid in pids),
                       f"every process of {self.name}'s browser stopped", timeout=10, step=0.001)
            # One it started meanwhile is stopped as well.
            again = self.pids()
            if set(again) <= set(pids):
                break
            pids = again

    def resume(self):
        for pid in self.pids():
            try:
                os.kill(pid, signal.SIGCONT)
            except ProcessLookupError:
                pass
        self.stopped = False

    def turn(self, seconds):
        """Lets the page draw for about this long, alone; its frames, the seconds from letting it
        go to its standing at a swap again (by the page's clock), and the browser's processor
        seconds meanwhile (from waking it to stopping it)."""
        pids = self.pids()
        before = thread_nanoseconds(pids)
        self.resume()
        released = self.evaluate(RELEASE)
        time.sleep(seconds)
        swaps, held = self.evaluate(HOLD)
        self.stop()
        cpu = seconds_between(before, thread_nanoseconds(pids))
        frames, self.swaps = swaps - self.swaps, swaps
        return {"frames": frames, "seconds": (held - released) / 1e3, "cpu_seconds": cpu}

    def reload(self):
        """The page reloaded in its running browser: the milliseconds from the navigation's start to
        its first swap. The browser stands stopped again after it, the new page drawing."""
        self.resume()
        origin = self.evaluate("performance.timeOrigin")
        self.session.reload()

        def first_swap():
            try:
                now = self.evaluate("[performance.timeOrigin, window.veltaFrames && veltaFrames.firstSwapAt]")
            except (AssertionError, RuntimeError):
                # The old document went while it was asked.
                return None
            return now[1] if now and now[0] != origin and now[1] else None
        milliseconds = wait_until(first_swap, f"the first frame of {self.name} reloaded")
        self.stop()
        return milliseconds

    def close(self):
        if self.stopped:
            self.resume()
        self.session.close()


def first_frame_cold(name, peer):
    """The milliseconds from the navigation's start to the first swap of the page in a fresh browser."""
    session = BrowserSession(f"web bench, {name}", page=PEER_PAGE if peer else PAGE)
    try:
        session.start(prepare=add_peer if peer else None)
        return wait_until(session.first_frame_ms, f"the first frame of {name}",
                          seen=lambda: f"the page {session.state()}; console:\n" + session.console_tail())
    finally:
        session.close()
