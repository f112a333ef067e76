"""The packages as their platforms judge them: Debian's lintian on the .deb, desktop-file-validate
on the desktop entry, AppStream's validator on the metainfo and man on the manual page. One version
number runs through them all, the icons are the texture in every size, and every document that
ships tells the keys and the messages the program really shows."""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stories"))
from picture import Image, read_tga  # noqa: E402

SOURCE = os.environ["VELTA_SOURCE_DIR"]
PACKAGES = os.environ["VELTA_PACKAGES"]
ARTIFACTS = os.environ.get("VELTA_ARTIFACTS", tempfile.gettempdir())
KEYS = ("Up", "Down", "Left", "Right", "L", "F1", "Escape")
# What every document a user reads says of the cube at the start: it stands until a key is pressed.
STILL = "starts still"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# An averaged icon pixel may round either way.
ICON_TOLERANCE = 2


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as file:
        return re.search(r"^project\(\w+ VERSION ([0-9.]+)\b", file.read(), re.M).group(1)


def program_messages():
    """The texts of the message boxes the program shows when it cannot start, from its sources."""
    with open(os.path.join(SOURCE, "shell", "render_window.cpp")) as file:
        source = file.read()
    messages = (re.findall(r'FailCreation\("([^"]+)"\)', source)
                + re.findall(r'MessageBoxA\(NULL, "([^"]+)", "ERROR"', source))
    if len(messages) < 8:
        raise AssertionError(f"found only these messages in shell/render_window.cpp: {messages}")
    return messages


def unpack(deb):
    root = tempfile.mkdtemp(prefix="velta-deb-")
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    return root


def read_png(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True,
                         timeout=30).stdout
    return Image.from_ppm(ppm)


def scaled(texture, size):
    """The texture averaged down to size x size, as the icon should be."""
    rgb = bytearray()
    for y in range(size):
        top = y * texture.height // size
        bottom = max(top + 1, (y + 1) * texture.height // size)
        for x in range(size):
            left = x * texture.width // size
            right = max(left + 1, (x + 1) * texture.width // size)
            sums = [0, 0, 0]
            for row in range(top, bottom):
                for column in range(left, right):
                    for channel, value in enumerate(texture.pixel(column, row)):
                        sums[channel] += value
            count = (bottom - top) * (right - left)
            rgb += bytes((value + count // 2) // count for value in sums)
    return Image(size, size, bytes(rgb))


class PackageChecks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        release = os.path.join(PACKAGES, "release")
        debs = [name for name in os.listdir(release) if name.endswith(".deb")]
        if len(debs) != 1:
            raise AssertionError(f"expected one .deb in {release}, found {debs}")
        cls.deb = os.path.join(release, debs[0])
        cls.root = unpack(cls.deb)
        cls.share = os.path.join(cls.root, "usr", "share")
        with zipfile.ZipFile(os.path.join(PACKAGES, "windows-x86", "velta-windows.zip")) as archive:
            cls.windows_readme = archive.read("README.txt")
        cls.version = project_version()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def run_checker(self, *command):
        result = subprocess.run(command, capture_output=True, text=True, timeout=120)
        return result.returncode, result.stdout, result.stderr

    def control_field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], check=True, capture_output=True,
                              text=True).stdout.strip()

    def metainfo(self):
        folder = os.path.join(self.share, "metainfo")
        names = os.listdir(folder)
        self.assertEqual(len(names), 1, f"expected one metainfo file, found {names}")
        return os.path.join(folder, names[0])

    def manual_page(self):
        return os.path.join(self.share, "man", "man6", "velta.6.gz")

    def rendered_manual_page(self):
        """The manual page as man shows it, and what man and groff warned about on the way."""
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        result = subprocess.run(["man", "--warnings", "-l", self.manual_page()], capture_output=True,
                                text=True, env=env, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout, result.stderr

    def test_lintian_finds_no_error_and_no_warning(self):
        status, out, err = self.run_checker("lintian", "--display-level", ">=warning", self.deb)
        findings = [line for line in out.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual((status, findings), (0, []), out + err)

    def test_message_boxes_on_wayland_are_recommended(self):
        self.assertEqual(self.control_field("Recommends"), "zenity")

    def test_every_document_says_the_cube_starts_still(self):
        documents = {
            "the package description": self.control_field("Description"),
            "the metainfo": " ".join(ElementTree.parse(self.metainfo()).getroot().find("description").itertext()),
            "the manual page": self.rendered_manual_page()[0],
            "the Windows README.txt": self.windows_readme.decode(),
        }
        for name, text in documents.items():
            self.assertIn(STILL, " ".join(text.split()), name)

    def test_desktop_entry_is_valid_and_starts_the_launcher(self):
        entry = os.path.join(self.share, "applications", "velta.desktop")
        status, out, err = self.run_checker("desktop-file-validate", entry)
        self.assertEqual((status, out + err), (0, ""))
        with open(entry) as file:
            fields = dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line)
        command = fields["Exec"].split()
        self.assertEqual(command, ["velta"], "the menu starts the launcher, which finds the texture")
        self.assertTrue(os.access(os.path.join(self.root, "usr", "bin", command[0]), os.X_OK))
        for size in ICON_SIZES:
            self.assertTrue(os.path.exists(os.path.join(
                self.share, "icons", "hicolor", f"{size}x{size}", "apps", fields["Icon"] + ".png")), size)

    def test_metainfo_is_valid_and_names_the_entry_release_and_keys(self):
        path = self.metainfo()
        status, out, err = self.run_checker("appstreamcli", "validate", "--no-net", "--pedantic", path)
        self.assertEqual(status, 0, out + err)
        component = ElementTree.parse(path).getroot()
        identifier = component.findtext("id")
        self.assertEqual(os.path.basename(path), identifier + ".metainfo.xml")
        launchable = component.findtext("launchable")
        self.assertTrue(os.path.exists(os.path.join(self.share, "applications", launchable)), launchable)
        self.assertTrue(component.findtext("screenshots/screenshot/image").endswith(".png"))
        description = " ".join(component.find("description").itertext())
        for key in KEYS:
            self.assertRegex(description, rf"\b{key}\b")

    def test_manual_page_renders_without_warnings_and_tells_everything(self):
        text, warnings = self.rendered_manual_page()
        self.assertEqual(warnings, "")
        # man's lines are wrapped: compare with the white space closed up.
        flat = " ".join(text.split())
        for section in ("NAME", "SYNOPSIS", "OPTIONS", "KEYS", "THE PICTURE", "MESSAGES", "FILES", "EXIT STATUS"):
            self.assertRegex(text, rf"(?m)^{section}$")
        for word in KEYS + ("--help", "--version"):
            self.assertRegex(flat, rf"(?<![\w-]){word}\b")
        for message in program_messages():
            self.assertIn(message, flat)
        self.assertIn("/usr/share/velta/qor.tga", flat)

    def test_one_version_everywhere(self):
        with gzip.open(os.path.join(self.share, "doc", "velta", "changelog.gz"), "rt") as file:
            changelog = file.readline()
        with gzip.open(self.manual_page(), "rt") as file:
            header = file.readline()
        fields = self.control_field("Version")
        release = ElementTree.parse(self.metainfo()).getroot().find("releases/release")
        found = {
            "the Debian package": fields,
            "the changelog": re.match(r"velta \(([^)]+)\)", changelog).group(1),
            "the metainfo": release.get("version"),
            "the manual page": re.search(r'"velta ([^"]+)"', header).group(1),
            "the Windows README.txt": re.match(rb"VELTA (\S+)", self.windows_readme).group(1).decode(),
        }
        self.assertEqual(found, {place: self.version for place in found})
        # The manual page and the metainfo date the release as the changelog does.
        self.assertIn(f'"{release.get("date")}"', header)

    def test_icons_are_the_texture_upright_in_every_size(self):
        texture = read_tga(os.path.join(self.share, "velta", "qor.tga"))
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = os.path.join(self.share, "icons", "hicolor", f"{size}x{size}", "apps", "velta.png")
                icon = read_png(path)
                self.assertEqual((icon.width, icon.height), (size, size))
                expected = scaled(texture, size)
                misses = [f"({x},{y}): expected {expected.pixel(x, y)}, observed {icon.pixel(x, y)}"
                          for y in range(size) for x in range(size)
                          if any(abs(a - b) > ICON_TOLERANCE for a, b in zip(icon.pixel(x, y), expected.pixel(x, y)))]
                if misses:
                    shutil.copy(path, os.path.join(ARTIFACTS, f"icon-{size}.png"))
                    expected.save_png(os.path.join(ARTIFACTS, f"icon-{size}-expected.png"))
                    self.fail(f"{len(misses)} pixels of the {size}x{size} icon differ, saved as "
                              f"icon-{size}.png beside icon-{size}-expected.png:\n" + "\n".join(misses[:10]))

    def test_windows_readme_tells_keys_picture_and_messages_in_windows_lines(self):
        text = self.windows_readme
        bare = [number for number, line in enumerate(text.split(b"\n")[:-1], 1) if not line.endswith(b"\r")]
        self.assertEqual(bare, [], "lines ending without CR LF")
        self.assertTrue(text.endswith(b"\r\n"))
        flat = " ".join(text.decode().split())
        for key in KEYS:
            self.assertRegex(flat, rf"\b{key}\b")
        for message in program_messages():
            self.assertIn(message, flat)
        for word in ("qor.tga", "uncompressed", "RLE", '"Start in"'):
            self.assertIn(word, flat)


if __name__ == "__main__":
    unittest.main(verbosity=2)
