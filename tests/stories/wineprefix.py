"""Wine for the tests: private 32-bit Wine prefixes of a test run, and Windows programs run in them.

A CTest fixture makes each prefix (inside the build folder), boots it once, and ends its
wineserver when the run is over; the one set-up is setup() here, through the command line. Programs of one prefix may show on
different X servers side by side, but they share one Windows desktop: only one of their windows
has the keyboard focus, and FindWindow finds any of them. Tests that drive windows take turns.

From Python (beside the stories' other modules):

    import wineprefix
    wineprefix.check()                  # raises WineMissing naming what is not installed
    wineprefix.setup(prefix)            # a fresh prefix: wineboot -i, once per run
    wineprefix.setup(prefix, under_window_manager=True)   # with the focus setting icewm needs
    process = wineprefix.start(prefix, ["velta.exe"], env=x.env, debug="-all,+msgbox",
                               cwd=folder, stderr=subprocess.PIPE, text=True)
    wineprefix.end(prefix)              # ends the prefix's wineserver and waits for it

start() takes subprocess.Popen's keywords; env is the environment to start from (DISPLAY
included), debug the WINEDEBUG channels, "-all" unless a test reads one. A program's exit status
is Wine's status. The stories' session of a Windows program (wine.py) builds its command with
command() and environment().

From the shell or CMake:

    python3 wineprefix.py check
    python3 wineprefix.py setup PREFIX [--under-window-manager]
    python3 wineprefix.py end PREFIX
    python3 wineprefix.py run PREFIX PROGRAM [ARGUMENT...]

`run` suits CMAKE_CROSSCOMPILING_EMULATOR: it runs the program under Wine in the prefix and ends
with its status (WINEDEBUG from the environment, else "-all"); without DISPLAY it gives the program
a private Xvfb of its own. `check` fails naming each missing piece of Wine or 32-bit Mesa.

In CMake: in the windows-x86-tests preset (tests/windows/CMakeLists.txt) programs built there run
through `run` when CTest starts them; use_wine_prefix(TEST...) makes tests require the fixture
`wine_prefix` and gives them VELTA_WINE_PREFIX; add_windows_test(NAME SOURCE...) builds a
GoogleTest program and registers it as a test of the prefix. In the Linux build
(tests/stories/CMakeLists.txt) each Windows row of the stories has a prefix and fixture of its
own, wine_prefix_<row>, and use_story_wine_prefix(TEST ROW) makes a test use it and take turns
on its desktop.
"""

import os
import re
import shutil
import subprocess
import sys

from process import die_with_parent, without_display
from xserver import XServer

# 32-bit Mesa as Debian installs it. Without it Wine has no OpenGL for 32-bit programs, and
# velta.exe's pixel format request fails with "Can't Find A Suitable PixelFormat.".
I386_LIBRARIES = "/usr/lib/i386-linux-gnu"
PIECES = (
    ("wine", "the wine command", "wine"),
    ("/usr/lib/wine/wine", "Wine for 32-bit programs", "wine32:i386"),
    (f"{I386_LIBRARIES}/libGL.so.1", "32-bit libGL, Wine's OpenGL", "libgl1:i386"),
    (f"{I386_LIBRARIES}/libGLX_mesa.so.0", "32-bit Mesa GLX", "libglx-mesa0:i386"),
    (f"{I386_LIBRARIES}/dri/swrast_dri.so", "32-bit Mesa software renderer", "libgl1-mesa-dri:i386"),
    (f"{I386_LIBRARIES}/libGLU.so.1", "32-bit GLU", "libglu1-mesa:i386"),
)
# Long enough for a loaded machine; only a hang takes this long.
BOOT_TIMEOUT = 300
END_TIMEOUT = 60


class WineMissing(RuntimeError):
    pass


def missing():
    """One line for each piece that is not installed."""
    lines = []
    for path, what, package in PIECES:
        present = os.path.exists(path) if path.startswith("/") else shutil.which(path)
        if not present:
            lines.append(f"missing: {what} ({path}, Debian package {package})")
    return lines


def check():
    lines = missing()
    if lines:
        raise WineMissing("Wine cannot run the Windows tests here:\n" + "\n".join(lines) +
                          "\n(without 32-bit Mesa Wine has no OpenGL, and velta.exe says \"Can't Find A "
                          "Suitable PixelFormat.\")\nInstall them with: scripts/install-deps.sh test")


def environment(prefix, env=None, debug="-all"):
    """The environment for a Windows program of the prefix."""
    env = dict(os.environ if env is None else env)
    env.update(WINEPREFIX=os.path.abspath(prefix), WINEARCH="win32", WINEDEBUG=debug)
    return env


def setup(prefix, under_window_manager=False):
    """A fresh prefix, booted once: what an earlier run left there is removed first. For programs
    that a window manager will manage, keys reach a Wine window under icewm only when Wine takes
    the focus itself rather than through the manager."""
    check()
    end(prefix)
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(os.path.dirname(os.path.abspath(prefix)), exist_ok=True)
    # Booted without a display, and without the .NET and HTML engines, whose installers would
    # otherwise ask on screen for a download.
    env = environment(prefix, without_display())
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    result = subprocess.run(["wineboot", "-i"], env=env, capture_output=True, text=True,
                            timeout=BOOT_TIMEOUT)
    if result.returncode != 0 or not os.path.isdir(os.path.join(prefix, "drive_c")):
        raise RuntimeError(f"wineboot -i failed in {prefix} with status {result.returncode}:\n"
                           + result.stderr)
    if under_window_manager:
        set_x11_driver(prefix, "UseTakeFocus", "N")


def end(prefix):
    """Ends the prefix's wineserver, and with it every program still running in the prefix."""
    if not os.path.isdir(prefix):
        return
    env = environment(prefix)
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=END_TIMEOUT)
    subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=END_TIMEOUT)


def set_x11_driver(prefix, name, value):
    """Sets one of Wine's X11 settings (HKCU\\Software\\Wine\\X11 Driver) in the prefix, before its
    programs start: the prefix's server, started here without a display, is ended again."""
    setting = start(prefix, ["reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", name, "/d", value, "/f"],
                    env=without_display(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if setting.wait(timeout=END_TIMEOUT) != 0:
        raise RuntimeError(f"could not set {name}={value} in the Wine prefix {prefix}")
    end(prefix)


def command(prefix, program):
    """The command line that runs a Windows program (its path, then its arguments) in the prefix."""
    if not os.path.isdir(os.path.join(prefix, "drive_c")):
        raise RuntimeError(f"no Wine prefix at {prefix}: set it up first (wineprefix.py setup)")
    return ["wine"] + list(program)


def start(prefix, program, env=None, debug="-all", **popen):
    """Starts a Windows program (its path, then its arguments) under Wine in the prefix."""
    popen.setdefault("preexec_fn", die_with_parent)
    return subprocess.Popen(command(prefix, program), env=environment(prefix, env, debug), **popen)


MESSAGE_BOX_TRACE = re.compile(r'trace:msgbox:MSGBOX_OnInit L"(.*)"$')


def message_boxes(stderr):
    """The texts of the message boxes traced by Wine's msgbox channel, in the order they opened."""
    return [match.group(1) for match in map(MESSAGE_BOX_TRACE.search, stderr.splitlines()) if match]


def run(prefix, command):
    """Runs a program to its end with standard streams passed through; returns its status."""
    x = None
    env = dict(os.environ)
    if not env.get("DISPLAY"):
        x = XServer()
        env = x.env
    try:
        return start(prefix, command, env, os.environ.get("WINEDEBUG", "-all")).wait()
    finally:
        if x:
            x.close()


def main(arguments):
    usage = "usage: wineprefix.py check | setup PREFIX [--under-window-manager] | end PREFIX | run PREFIX PROGRAM [ARGUMENT...]"
    if not arguments or arguments[0] not in ("check", "setup", "end", "run"):
        print(usage, file=sys.stderr)
        return 2
    try:
        if arguments[0] == "check":
            check()
            print("Wine and 32-bit Mesa are installed")
            return 0
        options = arguments[2:] if arguments[0] == "setup" else []
        extra = len(arguments) > 2 and arguments[0] != "setup"
        if len(arguments) < 2 or (arguments[0] == "run") != extra or \
                any(option != "--under-window-manager" for option in options):
            print(usage, file=sys.stderr)
            return 2
        if arguments[0] == "setup":
            setup(arguments[1], under_window_manager="--under-window-manager" in arguments[2:])
            print(f"Wine prefix ready at {arguments[1]}")
        elif arguments[0] == "end":
            end(arguments[1])
        else:
            return run(arguments[1], arguments[2:])
        return 0
    except (WineMissing, RuntimeError) as error:
        print(f"FAIL: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
