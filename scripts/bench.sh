#!/bin/sh
# Builds the bench preset, the windows-x86 preset's program with its benchmarks in its windows
# folder, and the web preset (build/web), and runs every benchmark on a private Xvfb with Mesa's
# llvmpipe: texture loading, the frame loop, start-up and memory of the program against the bare
# SDL2 peer, and the idle pass; then, under Wine in a private prefix (its wine folder), texture
# loading and the frame loop and start-up of velta.exe against a bare Win32 peer; then the page in
# headless Chromium against a bare WebGL peer in the page's own layout: its frames paced and
# unpaced, at 1 and 2 device pixels per CSS pixel, and its first frame, cold and reloaded. Every
# ratio of the program against its peer is measured beside the peer against a copy of itself. Says on standard error what it measures and
# each figure as it gets it, then prints the README's table of the headline figures, and writes
# every figure into BUILD_DIR as bench-results.csv and bench-results.md. Missed targets are
# reported, not failed: the status says only whether everything ran. Options go to
# bench/frame/bench_table.py (--help lists them).
# Usage: bench.sh [BUILD_DIR] [OPTION...]   (BUILD_DIR defaults to build/bench)
set -eu
cd "$(dirname "$0")/.."
build=build/bench
case "${1:-}" in
  -* | "") ;;
  *) build=$1; shift ;;
esac
cmake --preset bench -B "$build"
cmake --build "$build" -j "$(nproc)"
cmake --preset windows-x86 -B "$build/windows" -DVELTA_BENCH=ON
cmake --build "$build/windows" -j "$(nproc)"
cmake --preset web
cmake --build --preset web -j "$(nproc)"

scratch=$(mktemp -d)
scripts/private-xserver.sh 1600x1200 >"$scratch/display" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"
# Mesa's software rasteriser for every GL client, whatever the machine has besides, with a thread
# count of its own rather than one a thread for each core the machine happens to have.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=4

python3 -B bench/frame/bench_table.py --build "$build" --web-build build/web --results "$build" "$@"
