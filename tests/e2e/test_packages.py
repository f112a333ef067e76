"""The two packages users download, made by CPack from the sources as a user would: the Windows
build's velta-windows.zip and the Linux release build's Debian package. Each holds what it must, and
the installed launcher, laid out from the package under a scratch root, starts the demo from any
folder in a real X server."""

import os
import subprocess
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stories"))
from cube import first_frame_problem, quadrant_mismatches, texture_misses  # noqa: E402
from picture import header, pixels, read_tga  # noqa: E402
from process import die_with_parent, without_display  # noqa: E402
from programcase import ProgramTestCase, reports  # noqa: E402
from xserver import XServer  # noqa: E402

SOURCE = os.environ["VELTA_SOURCE_DIR"]
# Each preset's build folder, with its package, as tests/packages/make_packages.py leaves it.
PACKAGES = os.environ["VELTA_PACKAGES"]
# What the desktop, the manual and Debian's own checks look for, which tests/packages checks.
DESKTOP_FILES = ("usr/share/applications/", "usr/share/doc/", "usr/share/icons/", "usr/share/man/",
                 "usr/share/metainfo/")


class PackageTest(ProgramTestCase):
    @classmethod
    def setUpClass(cls):
        cls.release = os.path.join(PACKAGES, "release")
        cls.windows = os.path.join(PACKAGES, "windows-x86")

    def assert_without_debug_sections(self, exe):
        sections = subprocess.run(["i686-w64-mingw32-objdump", "-h", exe], check=True,
                                  capture_output=True, text=True).stdout
        debug = [line.split()[1] for line in sections.splitlines()
                 if len(line.split()) > 1 and line.split()[1].startswith(".debug")]
        self.assertEqual(debug, [], f"{exe} carries debug sections")
        check = subprocess.run([os.path.join(SOURCE, "scripts", "check-windows-build.sh"), exe],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_windows_zip_holds_the_stripped_program_and_its_texture(self):
        path = os.path.join(self.windows, "velta-windows.zip")
        with zipfile.ZipFile(path) as archive:
            self.assertEqual(sorted(archive.namelist()), ["README.txt", "qor.tga", "velta.exe"],
                             "velta.exe, qor.tga and README.txt belong at the top of the archive, alone")
            archive.extractall(self.folder)
        with open(os.path.join(self.folder, "qor.tga"), "rb") as packed, \
                open(os.path.join(self.windows, "qor.tga"), "rb") as built:
            self.assertEqual(packed.read(), built.read(), "qor.tga is not the build's texture")
        self.assert_without_debug_sections(os.path.join(self.folder, "velta.exe"))

    def test_windows_install_strips_the_program(self):
        prefix = os.path.join(self.folder, "velta-windows")
        subprocess.run(["cmake", "--install", self.windows, "--prefix", prefix], check=True,
                       capture_output=True)
        self.assertEqual(sorted(os.listdir(prefix)), ["README.txt", "qor.tga", "velta.exe"])
        self.assert_without_debug_sections(os.path.join(prefix, "velta.exe"))

    def install_deb(self):
        """The Debian package's files under a scratch root, and its control fields."""
        debs = [name for name in os.listdir(self.release) if name.endswith(".deb")]
        self.assertEqual(len(debs), 1, f"expected one .deb in {self.release}, found {debs}")
        deb = os.path.join(self.release, debs[0])
        root = os.path.join(self.folder, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        fields = subprocess.run(["dpkg-deb", "-f", deb], check=True, capture_output=True,
                                text=True).stdout
        return root, fields

    def test_debian_package_holds_the_launcher_program_and_texture(self):
        root, fields = self.install_deb()
        files = sorted(os.path.relpath(os.path.join(top, name), root)
                       for top, _, names in os.walk(root) for name in names)
        self.assertEqual([name for name in files if not name.startswith(DESKTOP_FILES)],
                         ["usr/bin/velta", "usr/libexec/velta/velta", "usr/share/velta/qor.tga"])
        for program in ("usr/bin/velta", "usr/libexec/velta/velta"):
            self.assertTrue(os.access(os.path.join(root, program), os.X_OK), f"{program} is not executable")
        kind = subprocess.run(["file", "-b", os.path.join(root, "usr/libexec/velta/velta")],
                              check=True, capture_output=True, text=True).stdout
        self.assertIn("ELF 64-bit", kind)
        self.assertIn(", stripped", kind)
        depends = next(line for line in fields.splitlines() if line.startswith("Depends:"))
        for library in ("libsdl2-2.0-0", "libgl1"):
            self.assertIn(library, depends)

    def test_installed_launcher_passes_its_arguments_on(self):
        root, fields = self.install_deb()
        version = next(line for line in fields.splitlines() if line.startswith("Version:")).split()[1]
        run = subprocess.run([os.path.join(root, "usr", "bin", "velta"), "--version"], cwd=self.folder,
                             env=without_display(), capture_output=True, text=True, timeout=60)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, f"velta {version}\n", ""))

    def test_installed_launcher_starts_the_demo_from_any_folder(self):
        root, _ = self.install_deb()
        launcher = os.path.join(root, "usr", "bin", "velta")
        installed_texture = os.path.join(root, "usr", "share", "velta")
        own = os.path.join(self.folder, "own")
        empty = os.path.join(self.folder, "empty")
        os.mkdir(own)
        os.mkdir(empty)
        with open(os.path.join(own, "qor.tga"), "wb") as file:
            file.write(header() + pixels())
        x = XServer()
        self.addCleanup(x.close)
        cases = {"a folder without a qor.tga": (empty, installed_texture),
                 "a folder with a qor.tga of its own": (own, own)}
        for name, (start_in, runs_in) in cases.items():
            with self.subTest(name):
                before = sorted(os.listdir(start_in))
                process = subprocess.Popen([launcher], cwd=start_in, env=x.env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.PIPE, text=True, preexec_fn=die_with_parent)
                self.addCleanup(self.stop_program, process)
                window = x.wait_for_window("VELTA")
                # The launcher gives way to the program itself.
                self.assertEqual(os.readlink(f"/proc/{process.pid}/exe"),
                                 os.path.join(root, "usr", "libexec", "velta", "velta"))
                self.assertEqual(os.readlink(f"/proc/{process.pid}/cwd"), runs_in)
                image = self.wait_for_picture(x, window, name.replace(" ", "-"), first_frame_problem)
                x.wait_for_focus(window)
                status, stderr = self.press_to_end(x, "Escape", process)
                self.assertEqual((status, reports(stderr)), (0, []), name)
                if runs_in == own:
                    misses = quadrant_mismatches(image)
                else:
                    misses = texture_misses(image, read_tga(os.path.join(installed_texture, "qor.tga")))
                self.assertFalse(misses, f"{name}: the front face does not show the picture:\n"
                                 + "\n".join(misses))
                self.assertEqual(sorted(os.listdir(start_in)), before, f"{name}: the folder changed")


if __name__ == "__main__":
    unittest.main(verbosity=2)
