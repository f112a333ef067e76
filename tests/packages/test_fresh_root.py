"""The Debian package on a machine that has nothing of the project's: a fresh minimal Debian 12 root
made with debootstrap, where apt installs the .deb with what it depends on, and the desktop entry's
Exec line, run as a menu runs it from the home folder, starts the demo on a real X server with the
texture installed with it. The root is made once and kept as a tarball in the user's cache folder,
with the .debs apt fetched into it, so that every clone and build reuses them; each run unpacks it
afresh in the build folder."""

import contextlib
import fcntl
import glob
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stories"))
from cube import first_frame_problem, texture_misses  # noqa: E402
from picture import read_tga  # noqa: E402
from process import die_with_parent  # noqa: E402
from programcase import ProgramTestCase, reports  # noqa: E402
from xserver import XServer  # noqa: E402

PACKAGES = os.environ["VELTA_PACKAGES"]
# The roots of this build's runs.
ROOTS = os.environ["VELTA_FRESH_ROOTS"]
CACHE = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "velta", "fresh-root")
BASE = os.path.join(CACHE, "bookworm-minbase.tar")
# The .debs apt fetched in an earlier run, so that only the first run downloads them.
ARCHIVES = os.path.join(CACHE, "apt-archives")
# Files of the cache in the writing, renamed into place once whole.
PART = ".part"
DEFAULT_MIRROR = "http://deb.debian.org/debian"
PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"


def mirror():
    """The Debian mirror this machine's apt uses, or Debian's own."""
    sources = sorted(glob.glob("/etc/apt/sources.list.d/*.sources")) + ["/etc/apt/sources.list"]
    for path in sources:
        if not os.path.exists(path):
            continue
        with open(path) as file:
            for line in file:
                words = line.split()
                if words[:1] in (["URIs:"], ["deb"]):
                    uri = next(word for word in words[1:] if "://" in word)
                    if "security" not in uri:
                        return uri
    return DEFAULT_MIRROR


@contextlib.contextmanager
def cache_locked():
    """Holds the cache's lock while the block runs: runs of several clones share the cache, and
    whatever a killed run left half-written there goes before anything is written."""
    os.makedirs(ARCHIVES, exist_ok=True)
    with open(os.path.join(CACHE, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            for left in glob.glob(os.path.join(glob.escape(CACHE), "minbase-*")):
                shutil.rmtree(left)
            for left in glob.glob(os.path.join(glob.escape(CACHE), "*" + PART)) + \
                    glob.glob(os.path.join(glob.escape(ARCHIVES), "*" + PART)):
                os.remove(left)
            yield
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)


def make_base():
    """The minimal Debian 12 root as a tarball, made once and renamed into place when whole."""
    with cache_locked():
        if os.path.exists(BASE):
            return
        folder = tempfile.mkdtemp(prefix="minbase-", dir=CACHE)
        try:
            result = subprocess.run(["debootstrap", "--variant=minbase", "bookworm", folder, mirror()],
                                    capture_output=True, text=True, timeout=600)
            if result.returncode != 0:
                raise AssertionError(f"debootstrap failed:\n{result.stdout[-2000:]}{result.stderr[-2000:]}")
            subprocess.run(["tar", "-C", folder, "-cf", BASE + PART, "."], check=True, timeout=300)
            os.rename(BASE + PART, BASE)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


def keep_archive(path):
    """A .deb apt fetched, into the cache unless it is there, renamed into place when whole."""
    kept = os.path.join(ARCHIVES, os.path.basename(path))
    if not os.path.exists(kept):
        shutil.copy(path, kept + PART)
        os.rename(kept + PART, kept)


def mounted_under(folder):
    with open("/proc/self/mounts") as file:
        return [line.split()[1] for line in file if line.split()[1].startswith(folder + os.sep)]


def remove_root(root):
    """Removes a root once its /proc is unmounted, and never while anything else is mounted in it."""
    proc = os.path.join(root, "proc")
    if os.path.ismount(proc):
        subprocess.run(["umount", proc], check=True)
    left = mounted_under(root)
    if left:
        raise AssertionError(f"not removing {root}: still mounted there: {left}")
    shutil.rmtree(root)


@unittest.skipUnless(os.geteuid() == 0, "needs root for debootstrap and chroot")
class FreshRootTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        make_base()
        # A run killed by its time-out leaves its root behind.
        os.makedirs(ROOTS, exist_ok=True)
        for left in glob.glob(os.path.join(glob.escape(ROOTS), "root-*")):
            remove_root(left)
        self.root = tempfile.mkdtemp(prefix="root-", dir=ROOTS)
        self.addCleanup(remove_root, self.root)
        subprocess.run(["tar", "-C", self.root, "-xf", BASE], check=True, timeout=300)
        shutil.copy("/etc/resolv.conf", os.path.join(self.root, "etc", "resolv.conf"))
        # Mesa and SDL read /proc; the root gets its own, and nothing of this machine's files.
        subprocess.run(["mount", "-t", "proc", "proc", os.path.join(self.root, "proc")], check=True)

    def in_root(self, command, **env):
        """The command line that runs a shell command in the root as root, with only HOME, PATH and
        the variables given in its environment."""
        env = dict({"HOME": "/root", "PATH": PATH}, **env)
        return (["chroot", self.root, "/usr/bin/env", "-i"]
                + [f"{name}={value}" for name, value in env.items()] + ["/bin/sh", "-c", command])

    def install(self, deb):
        archives = os.path.join(self.root, "var", "cache", "apt", "archives")
        with cache_locked():
            for name in os.listdir(ARCHIVES):
                shutil.copy(os.path.join(ARCHIVES, name), archives)
        shutil.copy(deb, os.path.join(self.root, "tmp"))
        result = subprocess.run(
            self.in_root("apt-get update -q && apt-get install -y -q --no-install-recommends "
                         + shlex.quote("/tmp/" + os.path.basename(deb)), DEBIAN_FRONTEND="noninteractive"),
            capture_output=True, text=True, timeout=600)
        self.assertEqual(result.returncode, 0, f"apt could not install the package:\n"
                         f"{result.stdout[-3000:]}{result.stderr[-3000:]}")
        with cache_locked():
            for name in os.listdir(archives):
                if name.endswith(".deb"):
                    keep_archive(os.path.join(archives, name))

    def desktop_command(self):
        """The Exec line of the installed desktop entry, its field codes left out."""
        with open(os.path.join(self.root, "usr", "share", "applications", "velta.desktop")) as file:
            fields = dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line)
        return [word for word in shlex.split(fields["Exec"]) if not word.startswith("%")]

    def test_desktop_entry_starts_the_installed_demo(self):
        release = os.path.join(PACKAGES, "release")
        debs = [name for name in os.listdir(release) if name.endswith(".deb")]
        self.assertEqual(len(debs), 1, f"expected one .deb in {release}, found {debs}")
        self.install(os.path.join(release, debs[0]))

        x = XServer()
        self.addCleanup(x.close)
        # A menu starts its entries in the home folder. The root shares this machine's network
        # namespace, so the program reaches Xvfb by its abstract socket; nothing is mounted for it.
        command = "cd \"$HOME\" && exec " + shlex.join(self.desktop_command())
        process = subprocess.Popen(self.in_root(command, DISPLAY=x.display), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True, preexec_fn=die_with_parent)
        self.addCleanup(self.stop_program, process)
        window = x.wait_for_window("VELTA")
        # The launcher gives way to the installed program, which runs beside the installed texture.
        self.assertEqual(os.readlink(f"/proc/{process.pid}/exe"),
                         os.path.join(self.root, "usr", "libexec", "velta", "velta"))
        texture_folder = os.path.join(self.root, "usr", "share", "velta")
        self.assertEqual(os.readlink(f"/proc/{process.pid}/cwd"), texture_folder)
        image = self.wait_for_picture(x, window, "fresh-root", first_frame_problem)
        x.wait_for_focus(window)
        status, stderr = self.press_to_end(x, "Escape", process)
        self.assertEqual((status, reports(stderr)), (0, []), stderr)
        misses = texture_misses(image, read_tga(os.path.join(texture_folder, "qor.tga")))
        self.assertFalse(misses, "the front face does not show the installed texture:\n" + "\n".join(misses))


if __name__ == "__main__":
    unittest.main(verbosity=2)
