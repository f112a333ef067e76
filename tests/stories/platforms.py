"""The platforms every story runs on, one row each: how to make its session and what it can do.
Adding a platform is adding a row (and its session's file).

Capabilities a story may need:
  minimise       a window manager minimises and restores the window
  wm_close       the close request comes through a window manager (its close button, a taskbar)
  resize         a window manager resizes the window
  other_client   another program's window can take the keyboard focus
  dialog_window  a message box is a window that can be shown in a screenshot
  no_display     the program can be started with no display of any kind
  posted_keys    another program of the platform can post key messages to the window
  soak           hundreds of window re-creations within a story's time
  key_burst      thousands of real key events in one burst
  gl_override    the program's OpenGL takes Mesa's overrides from the environment it is started in
  page           the program runs in a web page
  page_blur      the page loses the keyboard focus while its window stays shown and in front
  seatless       the program can be started on a display that offers no input device at all
  screen_emulation  the browser lays the page out in a viewport of another device's size and pixel
                 density, set from outside (Chromium emulates the device's screen and touch screen too)
  touch          a finger's touches reach the page as a touch screen's, as pointer events of type touch
  touch_gestures the browser pans and zooms the page by the fingers' touches, as a phone does
  drop_files     a file dragged from outside the browser can be dropped on the page
  no_webgl       the browser can be started without WebGL
"""

import collections
import os

from weston import WestonSession
from wine import WineSession
from xserver import XSession

Platform = collections.namedtuple("Platform", "name make_session can why_not")

NO_MANAGER = "no window manager runs here"
WAYLAND_MANAGER = ("weston's shell minimises or resizes a window only when its client asks, and Wayland tells "
                   "no client that it was minimised")
NO_DISPLAY_NO_MANAGER = "with no display there is no window manager either: the run is the x11 row's"
WINE_WITHOUT_DISPLAY = "Wine without a display shows no message box at all, so none can be read back"
ONLY_WINDOWS_POSTS = "only Windows programs post key messages to a window"
NO_PAGE = "the program runs in a window, not in a web page"
PAGE = "a web page has no window manager and no window of its own"
ONLY_EMULATED_FOCUS = ("only Chromium's emulated focus leaves the page while its window stays shown and in "
                       "front; a window manager moves the focus with a window")
X_HAS_INPUT = "an X server always has its core keyboard and pointer"
NOT_A_PAGE = {capability: NO_PAGE for capability in ("page", "page_blur", "screen_emulation", "touch",
                                                    "touch_gestures", "drop_files", "no_webgl")}
NO_FILE_DRAG = "drags only the page's own pointers: nothing drags a file from outside the browser onto the page"


def web_session(name, engine):
    # Only the page's rows drive a browser, with Debian's python3-websocket: no other row needs it.
    # Unpaced, so that frames come as fast as on the desktop, and in the browser the story file's
    # sessions share (tests/README.md).
    from browser import BrowserSession
    return BrowserSession(name, engine=engine, paced=False, shared=True)


def page_row(name, engine, input_path, can=(), cannot=None):
    """A row of the page in one browser engine; input_path says how the keys reach it, can what
    else its engine's driver can do and cannot why not, for the rest of the page's capabilities."""
    return Platform(name, lambda: web_session(name, engine),
                    can=frozenset({"page", *can}),
                    why_not={"minimise": "a hidden page's passes come a second apart, too few for held keys to "
                                         "build a speed that shows: the page's own story checks the hidden page",
                             "wm_close": PAGE, "resize": PAGE,
                             "other_client": "another tab hides the page rather than taking its keys",
                             "dialog_window": "an alert is the browser's, outside the page's screenshot",
                             "no_display": "the page is the display",
                             "posted_keys": ONLY_WINDOWS_POSTS,
                             "soak": "each re-creation waits for display frames: 200 would take minutes",
                             "key_burst": f"the page gets its keys one {input_path} command each, not from a "
                                          "real input path",
                             "gl_override": "a page has no environment, and its OpenGL is the project's layer "
                                            "over the browser's WebGL, not Mesa's",
                             "seatless": "a page always has the browser's keyboard", **(cannot or {})})


PLATFORMS = [
    Platform("x11", lambda: XSession("x11"),
             can=frozenset({"dialog_window", "no_display", "soak", "key_burst", "gl_override"}),
             why_not={"minimise": NO_MANAGER, "wm_close": NO_MANAGER, "resize": NO_MANAGER,
                      "other_client": NO_MANAGER, "posted_keys": ONLY_WINDOWS_POSTS, **NOT_A_PAGE,
                      "seatless": X_HAS_INPUT}),
    Platform("icewm", lambda: XSession("icewm", manager=True),
             can=frozenset({"minimise", "wm_close", "resize", "other_client", "dialog_window", "key_burst",
                            "soak", "gl_override"}),
             why_not={"no_display": NO_DISPLAY_NO_MANAGER, "posted_keys": ONLY_WINDOWS_POSTS, **NOT_A_PAGE,
                      "seatless": X_HAS_INPUT}),
    Platform("wayland", lambda: WestonSession("wayland"),
             can=frozenset({"dialog_window", "no_display", "soak", "gl_override", "seatless"}),
             why_not={"minimise": WAYLAND_MANAGER, "resize": WAYLAND_MANAGER,
                      "wm_close": "weston's close request is the only one there: the close story runs it",
                      "other_client": "the control module drives the program's surfaces only",
                      "key_burst": "the control module takes one key a command: the x11 row's burst is "
                                   "the one through a real input path",
                      "posted_keys": ONLY_WINDOWS_POSTS, **NOT_A_PAGE}),
    Platform("wine", lambda: WineSession("wine"),
             can=frozenset({"dialog_window", "posted_keys", "key_burst", "soak", "gl_override"}),
             why_not={"minimise": NO_MANAGER, "wm_close": NO_MANAGER, "resize": NO_MANAGER,
                      "other_client": NO_MANAGER, "no_display": WINE_WITHOUT_DISPLAY, **NOT_A_PAGE,
                      "seatless": X_HAS_INPUT}),
    Platform("wine-icewm", lambda: WineSession("wine-icewm", manager=True),
             can=frozenset({"minimise", "wm_close", "resize", "other_client", "dialog_window", "posted_keys",
                            "key_burst", "soak", "gl_override"}),
             why_not={"no_display": WINE_WITHOUT_DISPLAY, **NOT_A_PAGE, "seatless": X_HAS_INPUT}),
    page_row("web", "chromium", "DevTools", can={"screen_emulation", "touch", "touch_gestures", "drop_files",
                                                 "no_webgl", "page_blur"}),
    page_row("firefox", "firefox", "WebDriver BiDi", can={"screen_emulation", "touch", "no_webgl"},
             cannot={"drop_files": f"WebDriver BiDi {NO_FILE_DRAG}",
                     "touch_gestures": "Firefox hands the driver's touches to the page's scripts but not to its own "
                                       "panning: a swipe beside the canvas scrolled nothing, so a swipe on the keys "
                                       "would prove nothing",
                     "page_blur": ONLY_EMULATED_FOCUS}),
    page_row("webkit", "webkit", "WebDriver", can={"no_webgl"},
             cannot={"drop_files": f"classic WebDriver {NO_FILE_DRAG}",
                     "screen_emulation": "WebKitWebDriver sets the window's size only, never the viewport's or the "
                                         "pixel density",
                     "touch": "WebKitWebDriver performs touch actions as the mouse's: the page hears pointer events "
                              "of type mouse",
                     "touch_gestures": "WebKitWebDriver gives the page no touches at all",
                     "page_blur": ONLY_EMULATED_FOCUS}),
]

CAPABILITIES = frozenset({"minimise", "wm_close", "resize", "other_client", "dialog_window", "no_display",
                          "posted_keys", "soak", "key_burst", "gl_override", "page", "page_blur", "seatless",
                          "screen_emulation", "touch", "touch_gestures", "drop_files", "no_webgl"})


def selected():
    """The rows VELTA_PLATFORMS names (comma-separated), else every row; a name not in the table fails."""
    names = [name for name in os.environ.get("VELTA_PLATFORMS", "").split(",") if name]
    known = {platform.name: platform for platform in PLATFORMS}
    unknown = [name for name in names if name not in known]
    if unknown:
        raise RuntimeError(f"no platform named {unknown} in the table; rows: {sorted(known)}")
    return [known[name] for name in names] if names else list(PLATFORMS)
