#!/bin/sh
# Builds and runs every test: the Windows cross build and its check, a bounded fuzzing run of the
# texture reader, then the whole suite in the debug build and again under the sanitizers, as many
# tests at a time as there are cores (an end-to-end test counts for two).
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake --preset windows-x86
cmake --build --preset windows-x86 -j "$jobs"
scripts/check-windows-build.sh build/windows-x86/velta.exe

scripts/fuzz.sh 60

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
