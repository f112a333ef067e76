#!/bin/sh
# Builds and runs every test: the Windows cross build and its check, the Windows build's tests
# under Wine, a short fuzzing run of the texture reader (scripts/fuzz.sh for long ones), the web
# page, then the whole suite in the debug build (with the stories of velta.exe under Wine and of
# the page in Chromium, Firefox and WebKitGTK) and again under the sanitizers, as many tests at a
# time as there are cores (a test that keeps two of them busy counts for two). A build or check
# that fails ends the command at once; a failing suite does not keep the next from running. The
# command ends with every skip and failure and one line counting the tests that passed, failed and
# were skipped, and fails when anything did.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
results="$PWD/build/test-results"
rm -rf "$results"
mkdir -p "$results"
suites=""
failed=0
finished=0

summary() {
  status=$?
  [ "$finished" -eq 1 ] || echo "The test command stopped early: a step failed (see above)."
  # shellcheck disable=SC2086
  [ -z "$suites" ] || scripts/test-summary.py $suites || status=1
  [ "$failed" -eq 0 ] || status=1
  exit "$status"
}
trap summary EXIT

# Runs one preset's tests, its results in a JUnit file of its own for the summary.
suite() {
  suites="$suites $1=$results/$1.xml"
  ctest --preset "$1" -j "$jobs" --output-junit "$results/$1.xml" || failed=1
}

cmake --preset windows-x86
cmake --build --preset windows-x86 -j "$jobs"
scripts/check-windows-build.sh build/windows-x86/velta.exe

# The tests' own build adds GoogleTest and test programs; the debug build's stories run the velta.exe
# just built.
cmake --preset windows-x86-tests
cmake --build --preset windows-x86-tests -j "$jobs"
suite windows-x86-tests

scripts/fuzz.sh 10

# The page's rows' stories run the page of this build.
cmake --preset web
cmake --build --preset web -j "$jobs"

cmake --preset default
cmake --build --preset default -j "$jobs"
suite default

cmake --preset asan
cmake --build --preset asan -j "$jobs"
suite asan
finished=1
