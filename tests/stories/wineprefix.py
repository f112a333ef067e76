"""Wine for the tests: private 32-bit Wine prefixes of a test run, and Windows programs run in them.

A CTest fixture makes each prefix (inside the build folder) and ends its wineserver when the run
is over; the one set-up is setup() here, through the command line. Booting a prefix takes seconds
of both cores, so it is done once: every fixture copies one booted template (build/wine-template,
shared by the presets' builds and made again when Wine's version changes). Programs of one prefix
may show on different X servers side by side, but they share one Windows desktop: only one of
their windows has the keyboard focus, and FindWindow finds any of them. Tests that drive windows
take turns.

From Python (beside the stories' other modules):

    import wineprefix
    wineprefix.check()                  # raises WineMissing naming what is not installed
    wineprefix.setup(prefix)            # a fresh prefix: wineboot -i
    wineprefix.setup(prefix, template)  # a fresh copy of the template, booted first if need be
    wineprefix.setup(prefix, template, under_window_manager=True)   # the focus setting icewm needs
    wineprefix.setup(prefix, template, bare_x_server=True)          # Wine managing its windows
    process = wineprefix.start(prefix, ["velta.exe"], env=x.env, debug="-all,+msgbox",
                               cwd=folder, stderr=subprocess.PIPE, text=True)
    wineprefix.end(prefix)              # ends the prefix's wineserver and waits for it

start() takes subprocess.Popen's keywords; env is the environment to start from (DISPLAY
included), debug the WINEDEBUG channels, "-all" unless a test reads one. A program's exit status
is Wine's status. The stories' session of a Windows program (wine.py) builds its command with
command() and environment().

From the shell or CMake:

    python3 wineprefix.py check
    python3 wineprefix.py setup PREFIX [TEMPLATE] [--under-window-manager | --bare-x-server]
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

import contextlib
import fcntl
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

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
# In a template, the version of Wine that booted it.
TEMPLATE_STAMP = "velta-template-wine-version"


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


def setup(prefix, template=None, under_window_manager=False, bare_x_server=False):
    """A fresh prefix, booted in place or copied from the template (booted first unless it holds a
    prefix of this Wine); what an earlier run left at the prefix goes first. Under icewm keys reach
    a Wine window only when Wine takes the focus itself rather than through the manager. On an X
    server without a manager Wine waits about 2 s for each destroyed window to be withdrawn unless
    it manages its windows itself, drawing their frames too."""
    check()
    end(prefix)
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(os.path.dirname(os.path.abspath(prefix)), exist_ok=True)
    if template is None:
        boot(prefix)
    else:
        with locked(template + ".lock"):
            make_template(template)
            shutil.copytree(template, prefix, symlinks=True)
    if under_window_manager:
        set_x11_driver(prefix, "UseTakeFocus", "N")
    if bare_x_server:
        set_x11_driver(prefix, "Managed", "N")


def boot(prefix):
    """wineboot -i in a folder of its own, its server ended once the prefix stands."""
    # Booted without a display, and without the .NET and HTML engines, whose installers would
    # otherwise ask on screen for a download.
    env = environment(prefix, without_display())
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    result = subprocess.run(["wineboot", "-i"], env=env, capture_output=True, text=True,
                            timeout=BOOT_TIMEOUT)
    if result.returncode != 0 or not os.path.isdir(os.path.join(prefix, "drive_c")):
        raise RuntimeError(f"wineboot -i failed in {prefix} with status {result.returncode}:\n"
                           + result.stderr)
    end(prefix)


def wine_version():
    return subprocess.run(["wine", "--version"], capture_output=True, text=True, check=True,
                          timeout=END_TIMEOUT).stdout.strip()


def make_template(template):
    """Boots the template unless it holds a prefix of this Wine; called with the template's lock
    held. A template is booted beside its place and renamed into it, so that a boot cut short
    never passes for one; what such a boot left is removed here."""
    template = os.path.abspath(template)
    stamp = os.path.join(template, TEMPLATE_STAMP)
    version = wine_version()
    if os.path.exists(stamp):
        with open(stamp) as file:
            if file.read() == version:
                return
    booting = os.path.basename(template) + ".boot-"
    for left in glob.glob(os.path.join(glob.escape(os.path.dirname(template)), booting + "*")):
        shutil.rmtree(left, ignore_errors=True)
    fresh = tempfile.mkdtemp(prefix=booting, dir=os.path.dirname(template))
    try:
        boot(fresh)
        with open(os.path.join(fresh, TEMPLATE_STAMP), "w") as file:
            file.write(version)
        shutil.rmtree(template, ignore_errors=True)
        os.rename(fresh, template)
    finally:
        shutil.rmtree(fresh, ignore_errors=True)


@contextlib.contextmanager
def locked(path):
    """Holds an exclusive lock on the file while the block runs: fixtures of a run set up side by
    side, and only one boots a template."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as file:
        fcntl.flock(file, fcntl.LOCK_EX)
        try:
            yield
        finally:
            fcntl.flock(file, fcntl.LOCK_UN)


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


SETUP_OPTIONS = {"--under-window-manager": "under_window_manager", "--bare-x-server": "bare_x_server"}
USAGE = ("usage: wineprefix.py check | setup PREFIX [TEMPLATE] [--under-window-manager | --bare-x-server]"
         " | end PREFIX | run PREFIX PROGRAM [ARGUMENT...]")


def setup_arguments(arguments):
    """setup's prefix, template and settings from its command line, or None when they do not fit."""
    options = [argument for argument in arguments if argument.startswith("--")]
    paths = [argument for argument in arguments if not argument.startswith("--")]
    if not 1 <= len(paths) <= 2 or len(options) > 1 or any(option not in SETUP_OPTIONS for option in options):
        return None
    return paths[0], (paths[1] if len(paths) > 1 else None), {SETUP_OPTIONS[option]: True for option in options}


def main(arguments):
    command, rest = (arguments[0], arguments[1:]) if arguments else (None, [])
    fits = {"check": not rest, "setup": setup_arguments(rest) is not None, "end": len(rest) == 1,
            "run": len(rest) >= 2}
    if not fits.get(command):
        print(USAGE, file=sys.stderr)
        return 2
    try:
        if command == "check":
            check()
            print("Wine and 32-bit Mesa are installed")
        elif command == "setup":
            prefix, template, settings = setup_arguments(rest)
            setup(prefix, template, **settings)
            print(f"Wine prefix ready at {prefix}")
        elif command == "end":
            end(rest[0])
        else:
            return run(rest[0], rest[1:])
        return 0
    except (WineMissing, RuntimeError) as error:
        print(f"FAIL: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
