"""The page's folder served on 127.0.0.1 for the stories, as any static web server would serve it,
with one difference made on the way: every HTML page gets the tests' own scripts put in before
its first script, so that they run before anything of the page's own on every browser engine
(not every engine can run a script of a test's before a page's). The files on disk stay as the
build made them. The server keeps the address of every request it answers."""

import functools
import http.server
import threading

# Counts the program's swaps, and the canvases that made them: at each swap the program yields to
# the browser, until the next display frame (a request for an animation frame) or, on an unpaced
# page, until its next turn (a message posted to itself), and both are counted alike. Apart from
# them, on request, the browser's own display frames, by an animation frame loop of the counter's.
FRAME_COUNTER = """
(function () {
  const request = window.requestAnimationFrame.bind(window);
  const post = MessagePort.prototype.postMessage;
  const counted = new WeakSet();
  // While holding, the program's next yield waits here: it stands still after that swap.
  window.veltaFrames = {swaps: 0, windows: 0, holding: false, held: null, swapsWhenHidden: null,
                        displayFrames: 0, swapsAtDisplayFrame: []};
  // Heard before any listener of the page's own, so before the program can learn of it.
  document.addEventListener("visibilitychange", function () {
    veltaFrames.swapsWhenHidden = document.hidden ? veltaFrames.swaps : null;
  });
  // A swap, which goes on by resume() unless held.
  function swapped(resume) {
    const canvas = document.querySelector("#screen canvas");
    veltaFrames.swaps += 1;
    if (veltaFrames.swaps === 1)
      veltaFrames.firstSwapAt = performance.now();
    if (canvas && !counted.has(canvas)) {
      counted.add(canvas);
      veltaFrames.windows += 1;
    }
    if (!veltaFrames.holding)
      return resume();
    veltaFrames.held = resume;
    return 0;
  }
  window.requestAnimationFrame = function (callback) {
    return swapped(function () { return request(callback); });
  };
  MessagePort.prototype.postMessage = function (...message) {
    swapped(() => post.apply(this, message));
  };
  veltaFrames.release = function () {
    const resume = veltaFrames.held;
    veltaFrames.holding = false;
    veltaFrames.held = null;
    if (resume)
      resume();
  };
  // From now on, the display frames the browser runs, with the swaps counted at each.
  veltaFrames.countDisplayFrames = function () {
    if (veltaFrames.countingDisplayFrames)
      return;
    veltaFrames.countingDisplayFrames = true;
    request(function frame() {
      veltaFrames.displayFrames += 1;
      veltaFrames.swapsAtDisplayFrame.push(veltaFrames.swaps);
      request(frame);
    });
  };
  // While holding turns, the program's next wait for the browser's turn (a timer without delay,
  // which it sets only while it draws nothing) stands still: only an event of the page wakes it.
  const setTimer = window.setTimeout.bind(window);
  veltaFrames.holdingTurns = false;
  veltaFrames.heldTurn = null;
  window.setTimeout = function (callback, delay, ...rest) {
    if (veltaFrames.holdingTurns && !delay) {
      veltaFrames.heldTurn = callback;
      return 0;
    }
    return setTimer(callback, delay, ...rest);
  };
  veltaFrames.releaseTurns = function () {
    const callback = veltaFrames.heldTurn;
    veltaFrames.holdingTurns = false;
    veltaFrames.heldTurn = null;
    if (callback)
      setTimer(callback, 0);
  };
})();
"""

# For an engine whose driver hears nothing of the console: the page's errors and warnings, and
# every error nothing handled, kept as lines in veltaConsole for the session to take.
CONSOLE_RECORDER = """
(function () {
  window.veltaConsole = [];
  for (const level of ["error", "warn"]) {
    const write = console[level].bind(console);
    console[level] = function (...values) {
      veltaConsole.push(values.map(String).join(" "));
      write(...values);
    };
  }
  // Judged once every listener has had the event: one of the page's own may handle it.
  window.addEventListener("error", function (event) {
    setTimeout(function () {
      if (!event.defaultPrevented)
        veltaConsole.push(event.message || String(event.error));
    });
  });
  window.addEventListener("unhandledrejection", function (event) {
    setTimeout(function () {
      if (!event.defaultPrevented)
        veltaConsole.push("Unhandled rejection: " + String(event.reason));
    });
  });
})();
"""


def with_scripts(html, scripts):
    """The page with the scripts inline before its first script."""
    at = html.find(b"<script")
    if at < 0:
        raise AssertionError("the page has no script before which the tests' own could go")
    inline = b"".join(b"<script>" + script.encode() + b"</script>\n" for script in scripts)
    return html[:at] + inline + html[at:]


class PageHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *arguments, server_of=None, **keywords):
        self.server_of = server_of
        super().__init__(*arguments, **keywords)

    def log_message(self, *arguments):
        pass

    def end_headers(self):
        # Every reload fetches the files again, as a fresh visitor would.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        self.server_of.requests.append(f"http://127.0.0.1:{self.server.server_address[1]}{self.path}")
        if not self.path.split("?", 1)[0].endswith(".html"):
            return super().do_GET()
        path = self.translate_path(self.path)
        try:
            with open(path, "rb") as file:
                body = with_scripts(file.read(), self.server_of.scripts)
        except OSError:
            return self.send_error(404)
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class PageServer:
    """Serves the folder root on a port of its own until close(); requests lists every address asked for."""

    def __init__(self, root, scripts):
        self.scripts = scripts
        self.requests = []
        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(PageHandler, directory=root, server_of=self))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.server.server_address[1]}/{path}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()
