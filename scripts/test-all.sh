#!/bin/sh
# Builds and runs every test: the Windows cross build and its check, the Windows build's tests
# under Wine, a bounded fuzzing run of the texture reader, the web page, then the whole suite in
# the debug build (with the stories of velta.exe under Wine and of the page in Chromium, Firefox
# and WebKitGTK) and again under the sanitizers, as many tests at a time as there are cores (an
# end-to-end test counts for two). After each suite it lists the stories a platform skipped, with
# the reasons.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake --preset windows-x86
cmake --build --preset windows-x86 -j "$jobs"
scripts/check-windows-build.sh build/windows-x86/velta.exe

# The tests' own build adds GoogleTest and test programs; the debug build's stories run the velta.exe
# just built.
cmake --preset windows-x86-tests
cmake --build --preset windows-x86-tests -j "$jobs"
ctest --preset windows-x86-tests -j "$jobs"

scripts/fuzz.sh 60

# The page's rows' stories run the page of this build.
cmake --preset web
cmake --build --preset web -j "$jobs"

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
scripts/story-skips.py build/default

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
scripts/story-skips.py build/asan
