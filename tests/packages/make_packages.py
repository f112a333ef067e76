"""Makes both packages users download from the sources as a user would, each preset configured,
built and packed by CPack in a folder of its own under the folder given: the Linux release build's
Debian package and the Windows build's velta-windows.zip. The package tests take them from there.
Usage: make_packages.py SOURCE_DIR OUTPUT_DIR"""

import os
import shutil
import subprocess
import sys

PRESETS = ("release", "windows-x86")


def make(source, output, preset, jobs):
    folder = os.path.join(output, preset)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for command, cwd in ((["cmake", "-S", source, "--preset", preset, "-B", folder], source),
                         (["cmake", "--build", folder, "-j", jobs], source),
                         (["cpack", "-B", folder], folder)):
        result = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=900)
        if result.returncode != 0:
            sys.exit(f"{' '.join(command)} failed:\n{result.stdout[-3000:]}{result.stderr[-3000:]}")


def main():
    source, output = sys.argv[1:3]
    jobs = str(len(os.sched_getaffinity(0)))
    for preset in PRESETS:
        make(source, output, preset, jobs)
        print(f"{preset}: {sorted(name for name in os.listdir(os.path.join(output, preset)) if name.endswith(('.deb', '.zip')))}")


if __name__ == "__main__":
    main()
