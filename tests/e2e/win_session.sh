#!/usr/bin/env bash
# The show goes with its launcher under Wine: Skyrift.scr killed (kill -9 of its own process) or asked to
# close ("taskkill" without /f) takes Korvane with it, and the screen is given back; a change of the
# screens during the show (WM_DISPLAYCHANGE, as the system sends it after a change of the display mode)
# ends it cleanly.
# Usage: win_session.sh WINE BIN PROBE OUT WINEPREFIX DISPLAY_CHANGE
set -uo pipefail
WINE=$1 BIN=$2 PROBE=$3 OUT=$4 DISPLAY_CHANGE=$6
export WINEPREFIX=$5
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/win_common.sh"
FAIL_PROGRAM=Skyrift
[ -f "$DISPLAY_CHANGE" ] || fail "no display_change helper at $DISPLAY_CHANGE"
win_setup
xdotool mousemove 512 384

# start_show NAME: Skyrift /s until Korvane's window shows; KPID is Korvane's process, SKYRIFT_PIDS
# Skyrift's (both of this prefix).
start_show() {
  start_skyrift /s
  korvane_x_window 300 >/dev/null || fail "$1: Korvane's window did not appear"
  KPID=$(win_pids 'Korvane\.exe')
  SKYRIFT_PIDS=$(win_pids '\\Skyrift\.scr$')
  [ "$(wc -w <<<"$KPID")" = 1 ] || fail "$1: not one Korvane.exe of this prefix: <$KPID>"
  [ -n "$SKYRIFT_PIDS" ] || fail "$1: no Skyrift.scr of this prefix"
}

# korvane_ended NAME HOW: Korvane's process ends soon after HOW.
korvane_ended() {
  wait_for "! kill -0 $KPID 2>/dev/null" 50 || fail "$1: Korvane still runs after $2"
  echo "ok: $1: Korvane ended after $2"
}

# Skyrift's own process killed: the system closes its handles, the job's last among them.
start_show killed
kill -9 $SKYRIFT_PIDS || fail "cannot kill Skyrift's process $SKYRIFT_PIDS"
korvane_ended killed "kill -9 of Skyrift"
expect_screen_back killed
wait_gone "$SPID" 100 || fail "Wine's side of the killed Skyrift did not end"

# The system's close request: "taskkill" without /f asks Skyrift's windows to close; Skyrift asks
# Korvane's window in turn, so both end as after a key, with 0.
start_show taskkill
wine taskkill /im Skyrift.scr >"$WORK/taskkill.log" 2>&1 || fail "taskkill failed: $(cat "$WORK/taskkill.log")"
korvane_ended taskkill "taskkill /im Skyrift.scr"
wait_gone "$SPID" 100 || fail "Skyrift did not end after taskkill"
[ "$EXIT_CODE" = 0 ] || fail "Skyrift ended with $EXIT_CODE after taskkill"
echo "ok: taskkill: Skyrift ended after Korvane, with 0"
expect_screen_back taskkill

# A change of the display mode: the system tells every window; Korvane ends as after a key.
start_show display
wine "$(win_path "$DISPLAY_CHANGE")" >"$WORK/display.log" 2>&1 ||
  fail "the display mode was not set: $(cat "$WORK/display.log")"
korvane_ended display "a change of the display mode"
wait_gone "$SPID" 100 || fail "Skyrift did not end after the change of the display mode"
[ "$EXIT_CODE" = 0 ] || fail "Skyrift ended with $EXIT_CODE after the change of the display mode"
echo "ok: display: Skyrift ended after Korvane, with 0"
expect_screen_back display
