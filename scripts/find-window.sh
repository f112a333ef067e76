#!/bin/sh
# Prints the ids of the X windows named exactly NAME, one a line in hexadecimal, on the server
# DISPLAY names. xwininfo reads UTF-8 names too, which xdotool's search passes over. xwininfo gives
# up when a window goes while it walks the tree; it then walks again, a few times at most.
# Usage: find-window.sh NAME
set -eu
tries=0
until tree=$(xwininfo -root -tree 2>/dev/null); do
  tries=$((tries + 1))
  [ "$tries" -lt 10 ] || exit 1
done
printf '%s\n' "$tree" | awk -v name="\"$1\":" '
  $1 ~ /^0x/ && substr($0, index($0, $1) + length($1) + 1, length(name)) == name { print $1 }'
