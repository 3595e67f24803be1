#!/usr/bin/env bash
# The window itself: borderless over the whole screen, caption and class; "/s" (any letter case, the whole
# argument) gives an override-redirect window, anything else a normal full-screen one; a mistaken option is
# a one-line message and the usage, exit code 2 and no window. Usage: korvane_window.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" 800x600x24 -- Xvfb xdotool xwininfo xprop

# check ARG OVERRIDE(yes|no)
check() {
  local arg=$1 override=$2 win info props
  start_korvane ${arg:+"$arg"}
  win=$(korvane_window) || fail "\"$arg\": Korvane's window did not appear"
  info=$(xwininfo -all -id "$win")
  props=$(xprop -id "$win")
  grep -q "Override Redirect State: $override" <<<"$info" ||
    fail "\"$arg\": override-redirect should be $override: $(grep Override <<<"$info")"
  grep -q 'Absolute upper-left X:  0' <<<"$info" && grep -q 'Absolute upper-left Y:  0' <<<"$info" &&
    grep -q 'Width: 800' <<<"$info" && grep -q 'Height: 600' <<<"$info" && grep -q 'Border width: 0' <<<"$info" ||
    fail "\"$arg\": the window does not cover the screen without a border: $info"
  grep -q "WM_NAME(STRING) = \"Quen's screen saver\"" <<<"$props" || fail "\"$arg\": caption: $props"
  grep -q 'WM_CLASS(STRING) = "korvane", "Skyrift"' <<<"$props" || fail "\"$arg\": class: $props"
  if [ "$override" = no ]; then
    grep -q '_NET_WM_STATE(ATOM) = _NET_WM_STATE_FULLSCREEN' <<<"$props" ||
      fail "\"$arg\": a normal window should ask for full screen: $props"
    grep -q 'WM_DELETE_WINDOW' <<<"$props" || fail "\"$arg\": no WM_DELETE_WINDOW protocol"
  fi
  xdotool key space
  wait_exit "$KPID" || fail "\"$arg\": a key did not end Korvane"
  [ "$EXIT_CODE" = 0 ] || fail "\"$arg\": exit code $EXIT_CODE"
  echo "ok: \"$arg\" gives override-redirect $override"
}

check /s yes
check /S yes
check "" no
check /sx no
check s no
check "/s " no

# A window manager's close request (WM_DELETE_WINDOW to the window) closes it like any input.
start_korvane
win=$(korvane_window) || fail "Korvane's window did not appear"
"$PROBE" close "$win"
wait_exit "$KPID" || fail "a close request did not end Korvane"
echo "ok: a close request to the window ended Korvane with exit code $EXIT_CODE"

for args in "--frobnicate" "--ships many" "/s --bogus" "--seed"; do
  # shellcheck disable=SC2086
  "$KORVANE" $args >"$WORK/out" 2>"$WORK/err"
  rc=$?
  [ "$rc" = 2 ] || fail "\"$args\": exit code $rc, not 2"
  head -n 1 "$WORK/err" | grep -q '^Korvane: ' && sed -n 2p "$WORK/err" | grep -q '^usage: Korvane' ||
    fail "\"$args\": not a one-line message and the usage: $(cat "$WORK/err")"
  xwininfo -root -children | grep -q "Quen's screen saver" && fail "\"$args\": a window appeared"
  echo "ok: \"$args\": $(head -n 1 "$WORK/err")"
done
