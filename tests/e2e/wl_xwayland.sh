#!/usr/bin/env bash
# Korvane's X11 window under sway's Xwayland: the window shows the show over the whole output, and a key
# ends it with exit code 0, the desktop back. (An X11 snapshot under Xwayland is black: the desktop
# picture is not looked for in the show.) Usage: wl_xwayland.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- wtype Xwayland xwininfo xhost swaymsg

start_sway --xwayland 1280x720:desktop
# As the session's own user, as a user's saver runs: Xwayland lets only a client of its own user read the
# screen through shared memory. That user gets a copy of the program and its frame files to run.
KORVANE_AS=()
if [ "${#SWAY_AS_USER[@]}" -gt 0 ]; then
  cp -r "$(dirname "$KORVANE")" "$WORK/Skyrift" && chmod -R a+rX "$WORK/Skyrift" || fail "cannot copy Korvane"
  KORVANE=$WORK/Skyrift/Korvane KORVANE_AS=("${SWAY_AS_USER[@]}")
fi
mkdir -p "$WORK/cwd"
(cd "$WORK/cwd" && exec "${KORVANE_AS[@]}" "$KORVANE" --backend x11 /s --seed 2026 --ships 12) >"$WORK/out" 2>"$WORK/err" &
KPID=$!
KPIDS+=("$KPID")
wait_for 'win=$(korvane_window_mapped) || ! kill -0 "$KPID" 2>/dev/null' 150
[ -n "${win:-}" ] || fail "Korvane's window did not appear on $DISPLAY$(kill -0 "$KPID" 2>/dev/null || echo ": Korvane ended: $(head -n 3 "$WORK/err")")"
geometry=$(xwininfo -id "$win" | sed -n 's/^ *-geometry \([0-9]*x[0-9]*\).*/\1/p')
[ "$geometry" = 1280x720 ] || fail "Korvane's window is $geometry, not the output's 1280x720"
echo "ok: Korvane's window $win is mapped on $DISPLAY, $geometry"

# Through sway, the window covers the output: little of the desktop picture is left to see.
wait_for 'shot "$OUT/wl_xwayland.png"; compare_output "$OUT/wl_xwayland.png" 0; [ $((same * 100)) -le $((pixels * 10)) ]' 50 ||
  fail "the output shows $same of $pixels pixels of the desktop: Korvane's window does not cover it"
echo "ok: the window covers the output ($same of $pixels pixels of the desktop left)"

key Escape
ended "a key"
xwininfo -root -children | grep -q "Quen's screen saver" && fail "Korvane's window is still there"
echo "ok: a key ended Korvane with exit code 0 and the output shows the plain desktop again ($SECONDS s)"
