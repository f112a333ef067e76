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
  old_opengl     the OpenGL can be made to play one without non-power-of-two textures
"""

import collections
import os

from weston import WestonSession
from wine import WineSession
from xserver import XSession

Platform = collections.namedtuple("Platform", "name make_session can why_not")

NO_MANAGER = "no window manager runs here"
WAYLAND_MANAGER = "weston's desktop shell minimises and resizes only at the client's request"
LINUX_PROGRAM_ELSEWHERE = "the same Linux program as on the x11 row, which runs this story"

PLATFORMS = [
    Platform("x11", lambda: XSession("x11"),
             can=frozenset({"dialog_window", "no_display", "old_opengl"}),
             why_not={"minimise": NO_MANAGER, "wm_close": NO_MANAGER, "resize": NO_MANAGER,
                      "other_client": NO_MANAGER,
                      "posted_keys": "only Windows programs post key messages to a window"}),
    Platform("icewm", lambda: XSession("icewm", manager=True),
             can=frozenset({"minimise", "wm_close", "resize", "other_client", "dialog_window", "old_opengl"}),
             why_not={"no_display": LINUX_PROGRAM_ELSEWHERE,
                      "posted_keys": "only Windows programs post key messages to a window"}),
    Platform("wayland", lambda: WestonSession("wayland"),
             can=frozenset({"dialog_window", "no_display"}),
             why_not={"minimise": WAYLAND_MANAGER, "resize": WAYLAND_MANAGER,
                      "wm_close": "weston's close request is the only one there: the close story runs it",
                      "other_client": "the control module drives the program's surfaces only",
                      "old_opengl": "on Wayland Mesa draws through EGL, whose extension list the x11 row's "
                                    "override does not reach",
                      "posted_keys": "only Windows programs post key messages to a window"}),
    Platform("wine", lambda: WineSession("wine"),
             can=frozenset({"dialog_window", "posted_keys"}),
             why_not={"minimise": NO_MANAGER, "wm_close": NO_MANAGER, "resize": NO_MANAGER,
                      "other_client": NO_MANAGER,
                      "no_display": "Wine without a display has no window and no message box to show",
                      "old_opengl": "Wine's OpenGL is checked on the x11 and icewm rows' Mesa"}),
    Platform("wine-icewm", lambda: WineSession("wine-icewm", manager=True),
             can=frozenset({"minimise", "wm_close", "resize", "other_client", "dialog_window", "posted_keys"}),
             why_not={"no_display": "Wine without a display has no window and no message box to show",
                      "old_opengl": "Wine's OpenGL is checked on the x11 and icewm rows' Mesa"}),
]


def selected():
    """The rows VELTA_PLATFORMS names (comma-separated), else every row; a name not in the table fails."""
    names = [name for name in os.environ.get("VELTA_PLATFORMS", "").split(",") if name]
    known = {platform.name: platform for platform in PLATFORMS}
    unknown = [name for name in names if name not in known]
    if unknown:
        raise RuntimeError(f"no platform named {unknown} in the table; rows: {sorted(known)}")
    return [known[name] for name in names] if names else list(PLATFORMS)
