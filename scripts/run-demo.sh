#!/bin/sh
# Builds VELTA and starts it in a temporary folder holding its texture: the one the build generates,
# or the picture given, a TGA the program takes as it is and any other picture (a run-length or
# colour-mapped TGA too) converted by ImageMagick as the README says. It shows on the user's X or
# Wayland display; without one it runs the demo under Xvfb, holds the arrow keys until its picture
# shows the cube turned, saves that screenshot and ends it with Escape.
# With --web it builds the web page instead, serves its folder on 127.0.0.1 only and opens it in
# the desktop's browser until Ctrl+C; without a display it saves headless Chromium's screenshot of
# the page.
# Usage: run-demo.sh [picture] | run-demo.sh --web
set -eu
[ $# -le 1 ] || { echo "usage: $0 [picture] | $0 --web" >&2; exit 2; }
if [ "${1:-}" = "--web" ]; then
  exec "$(dirname "$0")/run-web-demo.sh"
fi
picture=""
if [ $# -eq 1 ]; then
  case "$1" in /*) picture="$1" ;; *) picture="$PWD/$1" ;; esac
  [ -f "$picture" ] && [ -r "$picture" ] || { echo "cannot read the picture $1" >&2; exit 2; }
fi
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release -j "$(nproc)"
cd build/release

# The build rewrites its own qor.tga, and the user's folder is theirs: the program runs where only
# this script writes.
run=$(mktemp -d "${TMPDIR:-/tmp}/velta-demo-XXXXXX")
trap 'rm -rf "$run"' EXIT
# A TGA the program takes is used as it is: uncompressed true-colour or greyscale (types 2 and 3).
# Run-length-encoded and colour-mapped ones, which many tools write, are converted as any other
# picture is.
kind=other
case "$picture" in
  "") kind=build ;;
  *.[tT][gG][aA])
    case "$(od -An -tu1 -j2 -N1 "$picture" | tr -d ' ')" in 2 | 3) kind=tga ;; esac ;;
esac
case "$kind" in
  build) cp qor.tga "$run/qor.tga" ;;
  tga) cp "$picture" "$run/qor.tga" ;;
  *) convert "$picture" -auto-orient -orient TopLeft -type TrueColor -compress None "$run/qor.tga" ||
       { echo "ImageMagick could not convert $picture" >&2; exit 1; } ;;
esac
program="$PWD/velta"

desktop=""
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  desktop=x11
fi
# A Wayland desktop's socket is named relative to the runtime folder unless the name is a path.
case "${WAYLAND_DISPLAY:-}" in
  "") ;;
  /*) [ -S "$WAYLAND_DISPLAY" ] && desktop=wayland ;;
  *) [ -S "${XDG_RUNTIME_DIR:-}/$WAYLAND_DISPLAY" ] && desktop=wayland ;;
esac
if [ -n "$desktop" ]; then
  cd "$run"
  "$program"
  exit
fi

scratch=$(mktemp -d)
../../scripts/private-xserver.sh 1024x768 >"$scratch/display" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch" "$run"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(cat "$scratch/display")"
export DISPLAY="$display"

echo "No display found: running VELTA on a virtual X server ($display) until its picture shows the cube turned."
(cd "$run" && exec "$program") &
velta=$!
window=""
for _ in $(seq 100); do
  window=$(../../scripts/find-window.sh VELTA | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the VELTA window did not appear" >&2; kill $velta 2>/dev/null; exit 1; }

# The picture decides, not the clock: how far the cube turns in a given time depends on how fast the
# machine draws. "WIDTH HEIGHT" of what the window's screenshot in $shot shows brighter than the
# black background; 0 0 before the first frame.
shot="$scratch/shot.png"
extent() {
  import -window "$window" "$shot" 2>/dev/null &&
    convert "$shot" -fuzz 5% -format '%@' info: 2>/dev/null | sed 's/x/ /; s/+.*//'
}
# Takes screenshots until check WIDTH HEIGHT passes, for 30 s at most and while the program runs.
until_picture() {
  deadline=$(($(date +%s) + 30))
  while kill -0 "$velta" 2>/dev/null && [ "$(date +%s)" -le "$deadline" ]; do
    size=$(extent) && [ -n "$size" ] && "$1" $size && return 0
    sleep 0.05
  done
  return 1
}
drawn() { [ "$1" -gt 0 ]; }
# Turned away from its front face: the cube's outline is 15% wider and higher than the face was.
turned() { [ $(($1 * 20)) -ge $((faceWidth * 23)) ] && [ $(($2 * 20)) -ge $((faceHeight * 23)) ]; }
stop() { kill $velta 2>/dev/null; echo "$1" >&2; exit 1; }

xdotool windowfocus --sync "$window" 2>/dev/null || true
until_picture drawn || stop "VELTA drew nothing within 30 s"
# The cube starts still, its front face towards the viewer.
set -- $size
faceWidth=$1
faceHeight=$2
# Both arrow keys held until the cube shows more than its front face.
xdotool keydown Right keydown Down
until_picture turned || { xdotool keyup Right keyup Down; stop "the cube did not turn within 30 s"; }
xdotool keyup Right keyup Down
screenshot="$PWD/velta-screenshot.png"
cp "$shot" "$screenshot"
# Escape held until the program has gone, so that no pass of its loop misses it.
xdotool keydown Escape
for _ in $(seq 300); do kill -0 $velta 2>/dev/null || break; sleep 0.1; done
xdotool keyup Escape
status=0
wait $velta || status=$?
echo "VELTA ended with status $status. Screenshot: $screenshot"
exit "$status"
