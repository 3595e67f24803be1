#!/usr/bin/env bash
# Input ends the show on Wayland, one show per input: a key (a modifier too), a click of either button,
# a notch of the wheel, a motion of the pointer in x or in y. A motion before the show has seen the
# pointer does not count: the first position it sees is recorded, and only a later, different one ends
# it. Each time Korvane ends with exit code 0 and the plain desktop comes back.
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

# running WHAT: the show is still on after half a second.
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

for action in "button left" "button right" "wheel 1" "wheel -1"; do
  start_show
  running "nothing"
  pointer "$action"
  ended "$action"
  echo "ok: $action ended the show"
done

for move in "3 0" "0 3"; do
  # Before the show, the pointer moves as it likes.
  pointer motion 25 -15
  start_show
  # The show learns where the pointer is when its surface comes under it: that is no motion.
  running "the pointer's motion before it started"
  pointer motion "$move"
  ended "a motion by $move"
  echo "ok: a motion before the show kept it; a motion by $move ended it"
done
echo "ok: $SECONDS s"
