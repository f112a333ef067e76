#!/bin/sh
# Builds the web page (the web preset), copies the page's folder to a temporary one and serves it on
# 127.0.0.1 only. With a desktop it opens the page in the desktop's browser, or says to open it by
# hand when none opens, and serves until Ctrl+C; without one it saves headless Chromium's screenshot
# of the page as build/web/velta-screenshot.png. run-demo.sh --web runs it.
set -eu
cd "$(dirname "$0")/.."
command -v emcc >/dev/null || { echo "emcc is missing: scripts/install-deps.sh web installs Emscripten" >&2; exit 1; }
cmake --preset web
cmake --build --preset web -j "$(nproc)"

site=$(mktemp -d "${TMPDIR:-/tmp}/velta-web-XXXXXX")
cmake --install build/web --prefix "$site" >/dev/null
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -rf "$site" "$site.profile"' EXIT
# A signal ends the script at once with its status, whatever command it arrives during.
trap 'exit 130' INT
trap 'exit 143' TERM
url="http://127.0.0.1:$port/velta.html"
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('$url', timeout=1)" 2>/dev/null && break
  sleep 0.1
done

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
  echo "VELTA is at $url (served from $site); Ctrl+C stops the server."
  # Chromium, say, refuses to run as root without its sandbox: the address still serves.
  xdg-open "$url" || echo "No browser opened: open $url in a browser by hand."
  wait $server
  exit
fi

command -v chromium >/dev/null || { echo "chromium is missing: scripts/install-deps.sh web installs it" >&2; exit 1; }
echo "No desktop browser to open (no display, or no xdg-open): taking headless Chromium's picture of $url."
profile="$site.profile"
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
screenshot="$PWD/build/web/velta-screenshot.png"
rm -f "$screenshot"
# Virtual time lets the page load, start the program and draw before the picture is taken; the
# time-out ends a browser that never gets there. Until it takes the picture, Chromium lays the page
# out some 140 px shorter than the window: the window holds the 640x480 canvas and its keys in both.
timeout 120 chromium --headless=new $sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
  --disable-background-networking --disable-component-update --disable-sync --no-first-run \
  --user-data-dir="$profile" --window-size=800,720 --virtual-time-budget=5000 \
  --screenshot="$screenshot" "$url" 2>/dev/null || true
[ -s "$screenshot" ] || { echo "Chromium saved no screenshot" >&2; exit 1; }
echo "Screenshot: $screenshot"
