#!/usr/bin/env bash
# Any key (modifiers included) and any mouse button end Korvane with exit code 0 and give the screen back,
# in a normal window and with "/s" (with the keyboard), with the most ships and the highest
# shield Korvane flies too. Usage: korvane_input.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb xdotool xwininfo

# end_with DESCRIPTION XDOTOOL-ARGS [KORVANE-ARGS...]
end_with() {
  local what=$1 input=$2
  shift 2
  start_korvane "$@"
  korvane_window >/dev/null || fail "$what: Korvane's window did not appear"
  if [ "${1:-}" = /s ] || [ "${1:-}" = /S ]; then
    wait_for korvane_has_keyboard 100 || fail "$what: Korvane's window did not get the keyboard"
  fi
  sleep "${WARM:-0.5}"  # how long the show runs before the input
  kill -0 "$KPID" 2>/dev/null || fail "$what: Korvane ended before any input"
  # shellcheck disable=SC2086
  xdotool $input || fail "xdotool $input"
  wait_exit "$KPID" || fail "$what did not end Korvane"
  [ "$EXIT_CODE" = 0 ] || fail "$what: Korvane ended with $EXIT_CODE"
  assert_screen_back "$what"
  echo "ok: $what ended Korvane ${*:+($*) }and gave the screen back"
}

end_with "a letter key" "key a"
end_with "Shift alone" "key Shift_L"
end_with "Control alone" "key Control_R"
end_with "the left button" "click 1"
end_with "the right button" "click 3"
end_with "the wheel" "click 4"
end_with "a letter key" "key x" /s
end_with "Alt alone" "key Alt_L" /S
end_with "the middle button" "click 2" /s
# The largest settings: 500 ships in full fight still leave room for a key between two ticks.
WARM=3 end_with "a letter key among 500 ships" "key a" /s --ships 500 --shield 1000000
WARM=3 end_with "the left button among 500 ships" "click 1" /s --ships 500 --shield -1000000
