#!/usr/bin/env bash
# Korvane as a screen-saver hack: it draws into a window that the test creates (--window-id, or
# XSCREENSAVER_WINDOW with --root), over the desktop screenshot stored on that window or else over the
# window's own content; it makes no window of its own, leaves the cursor and input alone, follows a new
# size, and ends at once on the window's destruction (exit code 0) or on SIGTERM or SIGINT (ended by that
# signal, as the screen-saver daemon expects of a hack it terminates); on the bare root it gives the
# desktop its background back. Usage: korvane_hack.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb xdotool xwininfo import convert

# test_window X Y W H [--screenshot P]: a window of the probe's; sets TWIN (its id) and TPID.
test_window() {
  rm -f "$WORK/twin"
  mkfifo "$WORK/twin"
  "$PROBE" window "$@" >"$WORK/twin" &
  TPID=$!
  KPIDS+=("$TPID")
  exec 4<"$WORK/twin"
  read -r -t 20 TWIN <&4 || fail "the test window did not appear"
}

# shows_ships WINDOW PICTURE DX DY NAME: waits until the window shows the picture with ships over it.
shows_ships() {
  local win=$1 picture=$2 dx=$3 dy=$4 name=$5
  wait_for 'import -window "$win" "$OUT/$name.png" 2>/dev/null || fail "import -window $win"
    compare_shot "$OUT/$name.png" "$picture" "$dx" "$dy"
    [ "$foreign" -ge 200 ] && [ $((same * 100)) -ge $((pixels * 85)) ]' 300 5
  [ "$foreign" -ge 200 ] || fail "$name: no ships in the window ($foreign pixels drawn over the picture)"
  [ $((same * 100)) -ge $((pixels * 85)) ] || fail "$name: only $same of $pixels pixels show the \"$picture\" picture"
  [ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
    fail "$name: only $lightened of $white_expected white pixels lightened"
}

no_own_window() {
  xwininfo -root -children | grep -q "Quen's screen saver" && fail "$1: Korvane made a window of its own"
  return 0
}

# 1. --window-id, no stored screenshot: the window's own content is the background.
xdotool mousemove 300 200
test_window 100 50 400 300
start_korvane --window-id "$TWIN" --ships 12 --shield 2 --seed 5
shows_ships "$TWIN" window 0 0 hack_window
no_own_window "--window-id"
[ "$(cursor_pixels)" -gt 0 ] || fail "the hack hid the cursor"
xdotool key a click 1 mousemove 310 210 mousemove 320 260
sleep 1  # a duration, not a wait: the input has had its time to end the hack, which it must not
kill -0 "$KPID" 2>/dev/null || fail "input ended the hack (the daemon's business)"
echo "ok: --window-id: ships over the window's content ($same of $pixels pixels as before, $foreign drawn);" \
  "no window of its own, cursor shown, input ignored"

# A new size: the show starts again at that size and fills it.
xdotool windowsize "$TWIN" 600 400 || fail "xdotool windowsize"
wait_for "xwininfo -id $TWIN | grep -q 'Width: 600'" 50 || fail "the test window did not grow"
# new_part_drawn MIN: the part the window grew by shows at least MIN pixels drawn over its picture.
new_part_drawn() {
  import -window "$TWIN" "$OUT/hack_grown.png" 2>/dev/null || fail "import"
  convert "$OUT/hack_grown.png" -crop 200x400+400+0 +repage "$WORK/new_part.png"
  compare_shot "$WORK/new_part.png" window
  [ "$width" = 200 ] || fail "the window's picture is ${width} wide in its new part"
  [ "$foreign" -ge "$1" ]
}
wait_for 'new_part_drawn 100' 600 5 || fail "nothing was drawn in the grown part of the window ($foreign pixels)"
kill -0 "$KPID" 2>/dev/null || fail "the hack ended on a new size"
echo "ok: after a resize to 600x400 ships fly in the new part too"

# The window's destruction ends the hack at once, normally.
kill "$TPID"
wait_exit "$KPID" 50 || fail "the hack still runs after its window was destroyed"
[ "$EXIT_CODE" = 0 ] || fail "after its window was destroyed the hack ended with $EXIT_CODE"
echo "ok: the window's destruction ended the hack with exit code 0"

# A new size keeps the old background: the window, read back, shows our last frame, which must not freeze
# into the new background. One ship fires at nothing and rams nothing, so no crater may stand still either.
test_window 100 50 400 300
start_korvane --window-id "$TWIN" --ships 1 --seed 11
wait_for 'import -window "$TWIN" "$WORK/one_ship.png" 2>/dev/null || fail "import"
  compare_shot "$WORK/one_ship.png" window
  [ "$foreign" -ge 50 ]' 200 2 || fail "the single ship never showed"
ship=$foreign
xdotool windowsize "$TWIN" 600 400 || fail "xdotool windowsize"
wait_for "xwininfo -id $TWIN | grep -q 'Width: 600'" 50 || fail "the test window did not grow"
# The show has started again at the new size once it has drawn the new part: there the server put the
# window's picture with its pure white, which only a frame of the show lightens.
wait_for 'new_part_drawn 0 && [ "$white_expected" -gt 0 ] && [ $((lightened * 100)) -ge $((white_expected * 90)) ]' 300 2 ||
  fail "the show did not draw the grown part ($lightened of $white_expected white pixels lightened)"
shots=()
for attempt in 1 2 3 4; do
  import -window "$TWIN" "$WORK/after_resize_$attempt.png" 2>/dev/null || fail "import"
  shots+=("$WORK/after_resize_$attempt.png")
  sleep 0.5  # a duration: what stands still over two seconds is what is measured
done
still=$("$PROBE" persist window 400 300 "${shots[@]}") || fail "korvane_probe persist"
[ "$still" -lt 30 ] || fail "after a resize $still pixels of the old part stand still: the last frame froze into the background"
echo "ok: after a resize the old part shows the old background ($still pixels standing still, a ship was $ship)"
kill "$TPID"
wait_exit "$KPID" 50 || fail "the hack still runs after its window was destroyed"

# 2. A stored desktop screenshot, as the daemon leaves one: the part at the window's place is the background.
test_window 100 50 400 300 --screenshot alt
XSCREENSAVER_WINDOW=$(printf '0x%x' "$TWIN") start_korvane --root --ships 12 --shield 2 --seed 6
shows_ships "$TWIN" alt 100 50 hack_screenshot
no_own_window "--root with XSCREENSAVER_WINDOW"
echo "ok: --root with XSCREENSAVER_WINDOW=$(printf '0x%x' "$TWIN"): ships over the stored screenshot," \
  "cut at the window's place ($same of $pixels pixels)"
kill -TERM "$KPID"
wait_exit "$KPID" 50 || fail "SIGTERM did not end the hack"
[ "$EXIT_CODE" = $((128 + 15)) ] || fail "after SIGTERM the hack ended with $EXIT_CODE, not by the signal"
echo "ok: SIGTERM ended the hack, by that signal"
kill "$TPID"

# A screenshot the screen cannot show (a one-bit pixmap) is no screenshot: the window's content is the
# background, as without one.
test_window 100 50 400 300 --screenshot bitmap
start_korvane --window-id "$TWIN" --ships 12 --shield 2 --seed 8
shows_ships "$TWIN" window 0 0 hack_bitmap_screenshot
echo "ok: a depth-1 stored screenshot: ships over the window's content ($same of $pixels pixels)"
kill "$TPID"
wait_exit "$KPID" 50 || fail "the hack still runs after its window was destroyed"

# 3. The bare root window: the desktop itself, given its background back at the end.
start_korvane --root --ships 12 --shield 2 --seed 7
shows_ships root desktop 0 0 hack_root
no_own_window "--root"
kill -INT "$KPID"
wait_exit "$KPID" 50 || fail "SIGINT did not end the hack"
[ "$EXIT_CODE" = $((128 + 2)) ] || fail "after SIGINT the hack ended with $EXIT_CODE, not by the signal"
import -window root "$WORK/after.png"
compare_shot "$WORK/after.png" desktop
[ "$white" = "$white_expected" ] && [ "$foreign" = 0 ] || fail "the desktop was not given back ($foreign pixels drawn)"
echo "ok: --root on the bare root drew over the desktop, SIGINT ended it and the desktop is back"

# 4. A window number that names nothing: an error, no show.
start_korvane --window-id 0x1fffff00
wait_exit "$KPID" 50 || fail "Korvane kept running for a window that does not exist"
[ "$EXIT_CODE" = 1 ] || fail "for a missing window Korvane ended with $EXIT_CODE"
echo "ok: a missing window: $(cat "$WORK/err")"
