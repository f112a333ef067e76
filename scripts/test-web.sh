#!/bin/sh
# Builds the web page and runs its tests, with nothing but what scripts/install-deps.sh web
# installs: the stories on the page in Chromium, Firefox ESR and WebKitGTK, and the demo script's
# page and zip. Then it lists the stories the page skipped, with the reasons. (scripts/test-all.sh
# runs the same stories in the debug build, among all the others.)
set -eu
cd "$(dirname "$0")/.."
cmake --preset web
cmake --build --preset web -j "$(nproc)"
ctest --preset web
scripts/story-skips.py build/web
