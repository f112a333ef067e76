#!/bin/sh
# Builds VELTA and starts it from the folder that holds its texture, on the user's X or Wayland
# display. Without one it runs the demo under Xvfb for a few seconds, saves a screenshot and ends
# it with Escape.
set -eu
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release -j "$(nproc)"
cd build/release

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec ./velta
fi
# A Wayland desktop's socket is named relative to the runtime folder unless the name is a path.
case "${WAYLAND_DISPLAY:-}" in
  "") ;;
  /*) [ -S "$WAYLAND_DISPLAY" ] && exec ./velta ;;
  *) [ -S "${XDG_RUNTIME_DIR:-}/$WAYLAND_DISPLAY" ] && exec ./velta ;;
esac

scratch=$(mktemp -d)
../../scripts/private-xserver.sh 1024x768 >"$scratch/display" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(cat "$scratch/display")"
export DISPLAY="$display"

echo "No display found: running VELTA on a virtual X server ($display) for a few seconds."
./velta &
velta=$!
window=""
for _ in $(seq 100); do
  window=$(../../scripts/find-window.sh VELTA | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the VELTA window did not appear" >&2; kill $velta 2>/dev/null; exit 1; }

# Give it a spin so that the picture shows more than the front face.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown Right; sleep 0.4; xdotool keyup Right
xdotool keydown Down; sleep 0.3; xdotool keyup Down
sleep 2
screenshot="$PWD/velta-screenshot.png"
import -window "$window" "$screenshot"
xdotool key Escape
status=0
wait $velta || status=$?
echo "VELTA ended with status $status. Screenshot: $screenshot"
exit "$status"
