"""A copy of the checkout for scripts/run-demo.sh: the script and the scripts it calls, and a
build/release holding this build's program and texture. Building is the demo command's own
business, so the cmake it finds on the PATH given does nothing, and its temporary folders go
to a scratch folder of their own, so that a test sees them come and go."""

import os
import shutil

SOURCE = os.environ["VELTA_SOURCE_DIR"]
# Debian's own ImageMagick: another program of that name may come first on a PATH.
IMAGEMAGICK = "/usr/bin/convert"
SCRIPTS = ("run-demo.sh", "private-xserver.sh", "find-window.sh")


class DemoCheckout:
    def __init__(self, folder, program, texture, env):
        self.root = os.path.join(folder, "checkout")
        self.release = os.path.join(self.root, "build", "release")
        os.makedirs(os.path.join(self.root, "scripts"))
        os.makedirs(self.release)
        for script in SCRIPTS:
            shutil.copy(os.path.join(SOURCE, "scripts", script), os.path.join(self.root, "scripts"))
        shutil.copy(program, os.path.join(self.release, "velta"))
        shutil.copy(texture, os.path.join(self.release, "qor.tga"))
        tools = os.path.join(folder, "tools")
        os.mkdir(tools)
        with open(os.path.join(tools, "cmake"), "w") as file:
            file.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(tools, "cmake"), 0o755)
        os.symlink(IMAGEMAGICK, os.path.join(tools, "convert"))
        self.scratch = os.path.join(folder, "tmp")
        os.mkdir(self.scratch)
        self.script = os.path.join(self.root, "scripts", "run-demo.sh")
        self.env = dict(env, PATH=tools + os.pathsep + env["PATH"], TMPDIR=self.scratch)
