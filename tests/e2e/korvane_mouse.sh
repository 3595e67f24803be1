#!/usr/bin/env bash
# The mouse rule with real motion events: the first event records X; the next at the same X records Y;
# repeated events at the recorded spot never end the show; another X, or another Y once Y is recorded,
# ends it. Usage: korvane_mouse.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb xdotool xwininfo

# moves "X Y" ...: one motion event each, in turn.
moves() {
  local p
  for p in "$@"; do
    # shellcheck disable=SC2086
    xdotool mousemove $p || fail "xdotool mousemove $p"
    # Spaced, so that each move reaches Korvane as an event of its own: the sequence is what is tested.
    sleep 0.2
  done
}

# running WHAT: the show is still on a second later (a duration: what must not end it has had its time).
running() {
  sleep 1
  kill -0 "$KPID" 2>/dev/null || fail "$1"
}

ended() {
  wait_exit "$KPID" || fail "$1"
  [ "$EXIT_CODE" = 0 ] || fail "Korvane ended with $EXIT_CODE"
  assert_screen_back "$1"
}

start_mode() {
  xdotool mousemove 512 384
  start_korvane "$@"
  show_ready "${1:-a normal window}"
}

for mode in "" /s; do
  label=${mode:-a normal window}
  # The same spot again and again stays; then Y changes at the same X: the end.
  start_mode $mode
  moves "100 100" "100 100" "100 100" "100 100" "100 100"
  running "$label: events at the recorded spot ended the show"
  moves "100 101"
  ended "$label: Y changed at the recorded X"
  echo "ok: $label: repeated events at one spot kept the show, a changed Y ended it"

  # X changes at the second event, Y the same: the end at once.
  start_mode $mode
  moves "200 300"
  running "$label: the first motion event ended the show"
  moves "201 300"
  ended "$label: X changed"
  echo "ok: $label: the first event only recorded X, another X ended the show"

  # The first event at the recorded X records its Y, whatever it is; from then on the spot holds.
  start_mode $mode
  moves "300 300" "300 450" "300 450" "300 450"
  running "$label: a first Y different from the first event's ended the show"
  moves "300 449"
  ended "$label: Y changed after it was recorded"
  echo "ok: $label: Y was recorded by the second event, a later change ended the show"
done
