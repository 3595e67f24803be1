#!/usr/bin/env bash
# Input ends the show on Wayland, one show per input: a key (a modifier too), a click of either button,
# a notch of the wheel either way, a motion of the pointer. A motion before the show has seen the pointer
# does not count; then the mouse rule holds (below). Each time Korvane ends with exit code 0 and the plain
# desktop comes back.
# Usage: wl_input.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- wtype

start_sway 1280x720:desktop

# One virtual pointer for the whole test, as a mouse stays plugged in: its events arrive in order,
# each taken by sway before the next is sent.
coproc POINTER_TOOL { exec "$POINTER" --hold 0 - 2>"$WORK/pointer.err"; }
at_exit 'kill "$POINTER_TOOL_PID" 2>/dev/null'
pointer() {
  local reply=
  echo "$*" >&"${POINTER_TOOL[1]}" && read -r -t 5 reply <&"${POINTER_TOOL[0]}"
  [ "$reply" = done ] || fail "wl_pointer_tool $*: no answer ($(cat "$WORK/pointer.err"))"
}
pointer motion 640 360
# From now on the cursor shows in the shots: a cursor covers at most 32 x 32 pixels, a surface of
# Korvane's left behind hundreds of thousands (the lightened white).
CURSOR_PIXELS=1024

# running WHAT: the show is still on after half a second (a duration: what must not end it had its time).
running() {
  sleep 0.5
  kill -0 "$KPID" 2>/dev/null || fail "the show ended on $1"
}

for name in Escape Shift_L; do
  start_show
  running "nothing"
  key "$name"
  ended "the key $name"
  echo "ok: the key $name ended the show"
done

# A keyboard that is there before the show starts (the seat announces it only once) ends it too.
before=$(keyboards)
wtype -s 4000 -k Escape 2>"$WORK/wtype.err" &
WTYPE_PID=$!
at_exit 'kill "$WTYPE_PID" 2>/dev/null'
wait_for '[ "$(keyboards)" -gt "$before" ]' 30 || fail "the virtual keyboard did not come: $(cat "$WORK/wtype.err")"
start_show
wait_exit "$KPID" 100 || fail "a key of a keyboard that was there before the show did not end it"
[ "$EXIT_CODE" = 0 ] || fail "after a key of an earlier keyboard Korvane ended with exit code $EXIT_CODE"
wait_for "! kill -0 $WTYPE_PID 2>/dev/null" 100 || fail "wtype did not end after its key"
wait "$WTYPE_PID"
echo "ok: a key of a keyboard that was there before the show ended it"

for action in "button left" "button right" "wheel 1" "wheel -1"; do
  start_show
  running "nothing"
  pointer "$action"
  ended "$action"
  echo "ok: $action ended the show"
done

# The mouse rule: the show's first sight of the pointer records its x only; a later position with another
# x ends the show; the first later one at that x records its y, and from then on another y ends it.
# Each case: the motions that keep the show, then the one that ends it.
for case in "|3 0" "0 3|0 3" "0 3|-2 0"; do
  keep=${case%|*} end=${case#*|}
  # Before the show, the pointer moves as it likes.
  pointer motion 25 -15
  start_show
  # The show learns where the pointer is when its surface comes under it: that is no motion.
  running "the pointer's motion before it started"
  # shellcheck disable=SC2086
  set -- $keep
  while [ $# -ge 2 ]; do
    pointer motion "$1" "$2"
    running "a motion by $1 $2, the first at the recorded x (it records y)"
    shift 2
  done
  pointer motion "$end"
  ended "a motion by $end after ${keep:-nothing}"
  echo "ok: a motion before the show kept it${keep:+, so did $keep}; a motion by $end ended it"
done
echo "ok: $SECONDS s"
