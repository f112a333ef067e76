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
  screen_emulation  the browser lays the page out as on another device: its screen's size, pixel
                 density and touch screen, set from outside
  touch          a finger's touches reach the page as a touch screen's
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
WINE_WITHDRAWS_SLOWLY = ("without a window manager Wine waits about 2 s for each destroyed window to be withdrawn: "
                         "200 re-creations would take minutes (the wine-icewm row runs the soak)")
WINE_WITHOUT_DISPLAY = "Wine without a display shows no message box at all, so none can be read back"
ONLY_WINDOWS_POSTS = "only Windows programs post key messages to a window"
NO_PAGE = "the program runs in a window, not in a web page"
PAGE = "a web page has no window manager and no window of its own"
NOT_A_PAGE = {"page": NO_PAGE, "screen_emulation": NO_PAGE, "touch": NO_PAGE}


def web_session(name):
    # Only the web row drives a browser, with Debian's python3-websocket: no other row needs it.
    from browser import BrowserSession
    return BrowserSession(name)


PLATFORMS = [
    Platform("x11", lambda: XSession("x11"),
             can=frozenset({"dialog_window", "no_display", "soak", "key_burst", "gl_override"}),
             why_not={"minimise": NO_MANAGER, "wm_close": NO_MANAGER, "resize": NO_MANAGER,
                      "other_client": NO_MANAGER, "posted_keys": ONLY_WINDOWS_POSTS, **NOT_A_PAGE}),
    Platform("icewm", lambda: XSession("icewm", manager=True),
             can=frozenset({"minimise", "wm_close", "resize", "other_client", "dialog_window", "key_burst",
                            "soak", "gl_override"}),
             why_not={"no_display": NO_DISPLAY_NO_MANAGER, "posted_keys": ONLY_WINDOWS_POSTS, **NOT_A_PAGE}),
    Platform("wayland", lambda: WestonSession("wayland"),
             can=frozenset({"dialog_window", "no_display", "soak", "gl_override"}),
             why_not={"minimise": WAYLAND_MANAGER, "resize": WAYLAND_MANAGER,
                      "wm_close": "weston's close request is the only one there: the close story runs it",
                      "other_client": "the control module drives the program's surfaces only",
                      "key_burst": "the control module takes one key a command: the x11 row's burst is "
                                   "the one through a real input path",
                      "posted_keys": ONLY_WINDOWS_POSTS, **NOT_A_PAGE}),
    Platform("wine", lambda: WineSession("wine"),
             can=frozenset({"dialog_window", "posted_keys", "key_burst", "gl_override"}),
             why_not={"minimise": NO_MANAGER, "wm_close": NO_MANAGER, "resize": NO_MANAGER,
                      "other_client": NO_MANAGER, "soak": WINE_WITHDRAWS_SLOWLY,
                      "no_display": WINE_WITHOUT_DISPLAY, **NOT_A_PAGE}),
    Platform("wine-icewm", lambda: WineSession("wine-icewm", manager=True),
             can=frozenset({"minimise", "wm_close", "resize", "other_client", "dialog_window", "posted_keys",
                            "key_burst", "soak", "gl_override"}),
             why_not={"no_display": WINE_WITHOUT_DISPLAY, **NOT_A_PAGE}),
    Platform("web", lambda: web_session("web"),
             can=frozenset({"page", "screen_emulation", "touch"}),
             why_not={"minimise": "a hidden page's passes come a second apart, too few for held keys to build "
                                  "a speed that shows: the page's own story checks the hidden page",
                      "wm_close": PAGE, "resize": PAGE,
                      "other_client": "another tab hides the page rather than taking its keys",
                      "dialog_window": "an alert is the browser's, outside the page's screenshot",
                      "no_display": "the page is the display",
                      "posted_keys": ONLY_WINDOWS_POSTS,
                      "soak": "each re-creation waits for display frames: 200 would take minutes",
                      "key_burst": "the page gets its keys one DevTools command each, not from a real "
                                   "input path",
                      "gl_override": "a page has no environment, and its OpenGL is the project's layer over "
                                     "the browser's WebGL, not Mesa's"}),
]

CAPABILITIES = frozenset({"minimise", "wm_close", "resize", "other_client", "dialog_window", "no_display",
                          "posted_keys", "soak", "key_burst", "gl_override", "page", "screen_emulation",
                          "touch"})


def selected():
    """The rows VELTA_PLATFORMS names (comma-separated), else every row; a name not in the table fails."""
    names = [name for name in os.environ.get("VELTA_PLATFORMS", "").split(",") if name]
    known = {platform.name: platform for platform in PLATFORMS}
    unknown = [name for name in names if name not in known]
    if unknown:
        raise RuntimeError(f"no platform named {unknown} in the table; rows: {sorted(known)}")
    return [known[name] for name in names] if names else list(PLATFORMS)
