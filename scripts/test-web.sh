#!/bin/sh
# Builds the web page and runs its tests, with nothing but what scripts/install-deps.sh web
# installs: the stories on the page in Chromium, Firefox ESR and WebKitGTK, and the demo script's
# page and zip. It ends with the stories the page skipped, with the reasons, and one line counting
# the tests that passed, failed and were skipped. (scripts/test-all.sh runs the same stories in the
# debug build, among all the others.)
set -eu
cd "$(dirname "$0")/.."
cmake --preset web
cmake --build --preset web -j "$(nproc)"
results="$PWD/build/test-results"
mkdir -p "$results"
status=0
ctest --preset web --output-junit "$results/web.xml" || status=1
scripts/test-summary.py "web=$results/web.xml" || status=1
exit "$status"
