#!/usr/bin/env bash
# Started with standard input, output and error closed, Korvane (and Skyrift, which starts it) still
# ends on a key or SIGTERM: the closed numbers are taken by /dev/null, not by the signal pipe or the X
# connection, where a message would lock the show. With only 0 and 2 closed a message is not read back
# as a signal. Usage: korvane_descriptors.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb xdotool xwininfo import

# The targets of descriptors 0, 1 and 2 of process PID, one line.
standard_fds() { for n in 0 1 2; do printf '%s=%s ' "$n" "$(readlink "/proc/$1/fd/$n" 2>/dev/null || echo closed)"; done; }
all_null="0=/dev/null 1=/dev/null 2=/dev/null "

# closed_run CLOSING END: Korvane "/s" with the descriptors of CLOSING closed ("all", or "0 2", which
# leaves standard output on a file); --report-first-frame writes a line once the show is on the screen,
# the first message it has to say. END is "key" or "TERM".
closed_run() {
  local closing=$1 end=$2 fds
  mkdir -p "$WORK/cwd"
  if [ "$closing" = all ]; then
    (cd "$WORK/cwd" && exec "$KORVANE" /s --report-first-frame <&- >&- 2>&-) &
  else
    (cd "$WORK/cwd" && exec "$KORVANE" /s --report-first-frame <&- 2>&- >"$WORK/out") &
  fi
  KPID=$!
  KPIDS+=("$KPID")
  korvane_window >/dev/null || fail "closed $closing: Korvane's window did not appear"
  wait_for korvane_has_keyboard 100 || fail "closed $closing: Korvane's window did not get the keyboard"
  # Past the first frame, and so past its message, which goes where a closed descriptor leads.
  wait_for 'ships_drawn "$WORK/drawn.png"' 300 5 || fail "closed $closing: no ships drawn ($differ pixels differ)"
  kill -0 "$KPID" 2>/dev/null || fail "closed $closing: Korvane ended by itself before any input"
  fds=$(standard_fds "$KPID")
  if [ "$end" = key ]; then xdotool key a || fail "xdotool key a"; else kill -TERM "$KPID"; fi
  wait_exit "$KPID" 50 || fail "closed $closing: Korvane does not end on $end (it hangs)"
  [ "$EXIT_CODE" = 0 ] || fail "closed $closing: Korvane ended with $EXIT_CODE after $end"
  assert_screen_back "closed $closing, $end"
  if [ "$closing" = all ]; then
    [ "$fds" = "$all_null" ] || fail "closed $closing: the standard descriptors were $fds"
  fi
  echo "ok: 0, 1 and 2 closed ($closing): Korvane ran ($fds) and $end ended it with exit code 0"
}

closed_run all key
closed_run all TERM
closed_run "0 2" key

# Skyrift "/s" with all three closed: it and the Korvane it starts end on a key.
skyrift=$(dirname "$KORVANE")/../skyrift
if [ -x "$skyrift" ]; then
  (cd / && exec "$skyrift" /s <&- >&- 2>&-) &
  SKY=$!
  KPIDS+=("$SKY")
  show_ready "skyrift /s"
  fds=$(standard_fds "$SKY")
  [ "$fds" = "$all_null" ] || fail "skyrift /s: the standard descriptors were $fds"
  xdotool mousemove 400 300 >/dev/null 2>&1
  xdotool windowfocus "$(korvane_window)" >/dev/null 2>&1
  xdotool key space || fail "xdotool key space"
  wait_exit "$SKY" 100 || fail "skyrift /s with 0, 1 and 2 closed does not end after a key"
  assert_screen_back "skyrift /s, closed"
  echo "ok: skyrift /s with 0, 1 and 2 closed ($fds) ended after a key with $EXIT_CODE"
fi
