#!/usr/bin/env bash
# Korvane without its frame files: the show cannot go on; the screen is given back (window gone, grabs
# released, cursor shown), then the program ends with the file's message and exit code 1.
# Usage: korvane_frames.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb xdotool xwininfo

# The program alone, with no frame files beside it or in its working folder.
mkdir -p "$WORK/lone"
cp "$KORVANE" "$WORK/lone/Korvane"
KORVANE=$WORK/lone/Korvane
for mode in /s ""; do
  start_korvane $mode
  wait_exit "$KPID" 150 || fail "Korvane without frame files kept running"
  [ "$EXIT_CODE" = 1 ] || fail "without frame files Korvane ended with $EXIT_CODE"
  grep -qi 'KADR1.BMP' "$WORK/err" || fail "the message does not name the missing file: $(cat "$WORK/err")"
  assert_screen_back "without frame files"
  echo "ok: ${mode:-normal window}: without frame files: exit code 1, screen given back: $(cat "$WORK/err")"
done
