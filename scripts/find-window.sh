#!/bin/sh
# Prints the ids of the X windows named exactly NAME, one a line in hexadecimal, on the server
# DISPLAY names. xwininfo reads UTF-8 names too, which xdotool's search passes over.
# Usage: find-window.sh NAME
set -eu
xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" '
  $1 ~ /^0x/ && substr($0, index($0, $1) + length($1) + 1, length(name)) == name { print $1 }'
