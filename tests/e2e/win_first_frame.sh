#!/usr/bin/env bash
# Korvane.exe under Wine: its first frame is on the screen when it says so. A screenshot taken the moment
# the start-up report appears already shows the show's background (pure white lightened to 0xE0E0E0)
# over the desktop, never the bare window or the untouched desktop.
# Usage: win_first_frame.sh WINE BIN PROBE OUT WINEPREFIX
set -uo pipefail
WINE=$1 BIN=$2 PROBE=$3 OUT=$4
export WINEPREFIX=$5
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/win_common.sh"
FAIL_PROGRAM=Korvane
win_setup
[ -f "$BIN/Skyrift/Korvane.exe" ] || fail "no Skyrift\\Korvane.exe in $BIN"

(cd "$BIN/Skyrift" && exec wine Korvane.exe /s --seed 2026 --ships 12 --report-first-frame) \
  >"$WORK/out" 2>"$WORK/err" &
KPID=$!
WPIDS+=("$KPID")
wait_for "grep -q 'first frame shown' '$WORK/err' || ! kill -0 $KPID 2>/dev/null" 300 ||
  fail "no first frame reported in 30 s"
kill -0 "$KPID" 2>/dev/null || fail "Korvane.exe ended before its first frame: $(head -n 2 "$WORK/err")"
import -window root "$OUT/win_first_frame.png" || fail "import"
compare_shot "$OUT/win_first_frame.png" desktop
[ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
  fail "right after the report only $lightened of $white_expected pure white pixels show as 0xE0E0E0"
[ $((same * 100)) -ge $((pixels * 85)) ] || fail "right after the report only $same of $pixels pixels show the desktop"
echo "ok: at the report $lightened of $white_expected white pixels are lightened and $same of $pixels show the desktop"
xdotool key Escape
wait_gone "$KPID" 100 || fail "a key did not end Korvane.exe"
