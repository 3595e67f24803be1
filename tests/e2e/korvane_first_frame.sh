#!/usr/bin/env bash
# The first frame is on the screen when Korvane says so: a screenshot taken the moment the start-up
# report appears already shows the show's background (pure white lightened to 0xE0E0E0) over the whole
# desktop, never the bare window or the untouched desktop.
# Usage: korvane_first_frame.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb import xwininfo

start_korvane /s --seed 2026 --ships 12 --report-first-frame
wait_for "grep -q 'first frame shown' '$WORK/err' || ! kill -0 $KPID 2>/dev/null" 150 ||
  fail "no first frame reported in 15 s"
kill -0 "$KPID" 2>/dev/null || fail "Korvane ended before its first frame: $(head -n 2 "$WORK/err")"
import -window root "$OUT/korvane_first_frame.png" || fail "import"
compare_shot "$OUT/korvane_first_frame.png" desktop
[ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
  fail "right after the report only $lightened of $white_expected pure white pixels show as 0xE0E0E0"
[ $((same * 100)) -ge $((pixels * 85)) ] || fail "right after the report only $same of $pixels pixels show the desktop"
echo "ok: at the report $lightened of $white_expected white pixels are lightened and $same of $pixels show the desktop"
