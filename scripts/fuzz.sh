#!/bin/sh
# Fuzzes the texture reader for a bounded time under AddressSanitizer and
# UndefinedBehaviorSanitizer, from a copy of the seed corpus and the kept regression inputs.
# Usage: fuzz.sh [seconds]   (default 60). Exits non-zero when an input crashed the reader; the
# input is left in build/fuzz/artifacts/ and belongs in fuzz/regressions/ with a fix.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target targa_fuzz -j "$(nproc)"

# Every input goes through a file: in memory (/dev/shm) that is several times faster than on disk.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp fuzz/corpus/* "$work/corpus/"
seeds="$work/corpus"
[ -d fuzz/regressions ] && seeds="$seeds fuzz/regressions"
artifacts="$PWD/build/fuzz/artifacts"
mkdir -p "$artifacts"

status=0
# New inputs go to the first folder only, so the committed files stay as they are.
# shellcheck disable=SC2086
TMPDIR="$work" build/fuzz/fuzz/targa_fuzz -max_total_time="$seconds" -rss_limit_mb=256 \
  -malloc_limit_mb=256 -artifact_prefix="$artifacts/" -print_final_stats=1 $seeds || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz: the texture reader failed on an input (status $status); see $artifacts" >&2
  exit "$status"
fi
echo "fuzz: no crash in $seconds s"
