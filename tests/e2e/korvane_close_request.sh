#!/usr/bin/env bash
# A numeric argument 1 names a window that is sent a close request (WM_DELETE_WINDOW) when Korvane ends;
# an argument that is not a number, or a number that names no window, sends nothing and Korvane still
# ends normally. Usage: korvane_close_request.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb xdotool xwininfo

# A window that waits for its close request, as the launcher's window would; LWIN is its id, LOUT where
# it reports.
launcher_window() {
  LOUT=$WORK/launcher.$1
  : >"$LOUT"
  "$PROBE" window 0 0 50 50 >"$LOUT" &
  LPID=$!
  KPIDS+=("$LPID")
  wait_for "[ -s '$LOUT' ]" 100 || fail "the launcher's window did not appear"
  LWIN=$(head -n 1 "$LOUT")
}

run_and_key() {
  start_korvane "$@"
  show_ready "\"$*\""
  xdotool key Return
  wait_exit "$KPID" || fail "\"$*\": a key did not end Korvane"
  [ "$EXIT_CODE" = 0 ] || fail "\"$*\": Korvane ended with $EXIT_CODE"
  assert_screen_back "\"$*\""
}

launcher_window decimal
run_and_key "$LWIN"
wait_for "grep -q close-request '$LOUT'" 50 || fail "the window $LWIN got no close request"
wait_exit "$LPID" 50 || fail "the launcher's window did not end on its close request"
echo "ok: argument $LWIN: the window got its close request when Korvane ended"

launcher_window hex
hex=$(printf '0x%x' "$LWIN")
run_and_key "$hex"
wait_for "grep -q close-request '$LOUT'" 50 || fail "the window $hex got no close request"
echo "ok: argument $hex: the window got its close request"

# Arguments that name no window: the launcher's window hears nothing, Korvane ends normally and quietly.
launcher_window unnamed
for arg in abc /s 12x "$((LWIN + 1000))" 536870655 99999999999999999999; do
  run_and_key "$arg"
  [ -s "$WORK/err" ] && fail "\"$arg\": Korvane said: $(cat "$WORK/err")"
  echo "ok: argument \"$arg\": Korvane ended normally"
done
# A duration, not a wait: a request that was sent would have reached the window by now.
sleep 0.5
grep -q close-request "$LOUT" && fail "a close request reached a window that was not named"
kill -0 "$LPID" || fail "the launcher's window ended unasked"
echo "ok: no close request reached a window that was not named"
