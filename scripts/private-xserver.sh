#!/bin/sh
# Starts a private Xvfb on a display number the server picks itself, so that tests and scripts can
# run side by side, and prints that number on standard output once the server listens. This
# process becomes the server: ending it stops the server.
# Usage: private-xserver.sh WIDTHxHEIGHT [XVFB_OPTION...]
set -eu
size=$1
shift
exec Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 2>/dev/null
