#!/usr/bin/env bash
# The screen once the show is on: the desktop picture with its pure white lightened to 0xE0E0E0,
# near-white kept, ships drawn over it, no cursor. Then the ships move: two screenshots a second apart
# differ where things are drawn, while most of the desktop stays as it was. A later screenshot is kept
# for a look at shots and craters. Usage: korvane_screen.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb import xwininfo xdotool

xdotool mousemove 512 384
[ "$(cursor_pixels)" -gt 0 ] || fail "the X server shows no cursor to begin with"

start_korvane --seed 2026 --ships 12 --shield 2
win=$(korvane_window) || fail "Korvane's window did not appear"
wait_for '[ "$(cursor_pixels)" = 0 ]' 50 || fail "the cursor shows over Korvane's window"

# Ships show up between the 2nd and the 251st tick: look again until some are there.
wait_for 'ships_drawn "$OUT/korvane_screen_1s.png"' 200 5 || fail "no ships over the desktop (differ=$differ)"
echo "ok: $same of $pixels pixels show the desktop, $differ differ"

[ $((same * 100)) -ge $((pixels * 85)) ] || fail "only $same of $pixels pixels show the desktop"
[ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
  fail "only $lightened of $white_expected pure white pixels became 0xE0E0E0"
[ $((near_white_kept * 100)) -ge $((near_white_expected * 90)) ] ||
  fail "only $near_white_kept of $near_white_expected near-white pixels kept their colour"
echo "ok: $lightened of $white_expected white pixels lightened, $near_white_kept of $near_white_expected near-white kept, $white pure white left (ships and effects)"
kill -0 "$KPID" || fail "Korvane ended by itself"

# The ships move: a second apart, drawn things have left places (the desktop shows there again) and come
# to new ones, while most of the desktop is untouched in both shots. A frozen screen has neither.
import -window root "$OUT/korvane_screen_motion_a.png" || fail "import"
sleep 1  # a duration: the motion between the two shots is what is measured
import -window root "$OUT/korvane_screen_motion_b.png" || fail "import"
motion=$("$PROBE" motion "$OUT/korvane_screen_motion_a.png" "$OUT/korvane_screen_motion_b.png" desktop) \
  || fail "cannot compare the two shots"
eval "$(grep -E '^(pixels|changed|left|came|still)=[0-9]+$' <<<"$motion")"
echo "info: a second apart $changed pixels changed: drawn things left $left and came to $came;" \
  "$still of $pixels show the desktop in both"
[ "$left" -ge 200 ] && [ "$came" -ge 200 ] ||
  fail "nothing moves: a second apart drawn things left only $left pixels and came to only $came"
[ $((still * 100)) -ge $((pixels * 85)) ] ||
  fail "only $still of $pixels pixels show the desktop in both shots"
echo "ok: the ships move over an untouched desktop"

# Later, with a fight going on: a picture to look at. A duration: the cursor must stay hidden that long.
sleep 7
import -window root "$OUT/korvane_screen_10s.png" || fail "import"
compare_shot "$OUT/korvane_screen_10s.png" desktop
echo "info: after 10 s $differ pixels differ from the desktop; picture in $OUT/korvane_screen_10s.png"
[ "$(cursor_pixels)" = 0 ] || fail "the cursor came back during the show"

xdotool key Escape
wait_exit "$KPID" || fail "a key did not end Korvane"
[ "$EXIT_CODE" = 0 ] || fail "Korvane ended with $EXIT_CODE"
assert_screen_back "after a key"
echo "ok: a key ended Korvane with exit code 0 and gave the screen back"
