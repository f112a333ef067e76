#!/bin/sh
# Installs the Debian packages VELTA needs, and nothing when they are all there.
# Usage: install-deps.sh demo|test|bench|web
set -eu

common="cmake make g++ pkg-config libgl1-mesa-dev libglu1-mesa-dev libsdl2-dev libgl1-mesa-dri libpng-dev
xvfb xauth x11-utils xdotool imagemagick xfonts-base zenity libwayland-dev"
# The Windows build, and Wine with 32-bit Mesa to run it.
windows="g++-mingw-w64-i686 binutils-mingw-w64-i686
wine wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 libglu1-mesa:i386"
# The web build, and Chromium with Debian's Python's DevTools client to run the page.
web="emscripten chromium python3-websocket"
# The page's stories on the other two browser engines: Firefox over its own WebDriver BiDi agent,
# WebKitGTK's MiniBrowser through WebKitWebDriver.
engines="firefox-esr webkit2gtk-driver"
# The web page alone: its build (CMake, and the build machine's compiler for the texture's
# generator), and its tests on the three engines: ImageMagick reads the browsers' screenshots, and
# the two that run as windows do so on a private Xvfb under icewm, with Mesa's llvmpipe for WebGL
# (xdotool minimises Firefox there).
web_only="cmake make g++ imagemagick $web $engines xvfb xfonts-base x11-utils xdotool icewm libgl1-mesa-dri"
case "${1:-test}" in
  demo)  packages="$common" ;;
  test)  packages="$common $windows libosmesa6-dev libgtest-dev libgmock-dev clang libclang-rt-dev
python3 python3-pil file dpkg-dev googletest libegl-dev libgles-dev libegl-mesa0
weston libweston-10-dev xkb-data icewm g++-multilib
lintian desktop-file-utils appstream man-db debootstrap netpbm ffmpeg graphicsmagick $web $engines" ;;
  bench) packages="$common $windows $web libbenchmark-dev libstb-dev python3 g++-multilib" ;;
  web)   packages="$web_only" ;;
  *) echo "usage: $0 demo|test|bench|web" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
# Wine runs the 32-bit Windows program with 32-bit Mesa: the i386 packages need that architecture.
case "$missing" in
  *:i386*)
    dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386 ;;
esac
echo "Installing:$missing"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
