#!/usr/bin/env bash
# Korvane on two Wayland outputs side by side, each showing its half of one desktop: the show covers the
# whole desktop, each half keeps its own part of the picture (lightened), and over a few seconds things
# are drawn on both halves. A key ends the show and both halves show the plain desktop again. An output
# that comes during a show ends it cleanly.
# Usage: wl_outputs.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- wtype swaymsg

start_sway 800x600@0,0:desktop 800x600@800,0:desktop
start_show

# The whole layout in one shot: the desktop under the show.
shot "$OUT/wl_outputs.png"
compare_shot "$OUT/wl_outputs.png" desktop 0 0 "$LAYOUT_W" "$LAYOUT_H"
[ "$width" = "$LAYOUT_W" ] && [ "$height" = "$LAYOUT_H" ] || fail "the shot is ${width}x$height, not ${LAYOUT_W}x$LAYOUT_H"
[ $((same * 100)) -ge $((pixels * 85)) ] || fail "only $same of $pixels pixels of the layout show the desktop"
echo "ok: $same of $pixels pixels of the ${LAYOUT_W}x$LAYOUT_H layout show the desktop"

# Each half: its own part of the picture, lightened, and, some time within a few seconds, drawn things.
drawn=(0 0) seen=("" "") attempt=0
both_drawn() {
  local i
  attempt=$((attempt + 1))
  for i in 0 1; do
    shot "$OUT/wl_outputs_$i.png" "$i"
    compare_output "$OUT/wl_outputs_$i.png" "$i"
    [ $((same * 100)) -ge $((pixels * 85)) ] || fail "output $i: only $same of $pixels pixels show its part of the desktop"
    [ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
      fail "output $i: only $lightened of $white_expected pure white pixels became 0xE0E0E0"
    [ "$foreign" -gt "${drawn[i]}" ] && drawn[i]=$foreign
    [ "$foreign" -ge 100 ] && [ -z "${seen[i]}" ] && seen[i]=$attempt
  done
  [ -n "${seen[0]}" ] && [ -n "${seen[1]}" ]
}
wait_for both_drawn 80 5
for i in 0 1; do
  [ -n "${seen[i]}" ] || fail "output $i (${OUTPUT_NAME[i]}): nothing drawn in $attempt shots (at most ${drawn[i]} pixels)"
done
echo "ok: both outputs keep their part of the desktop; drawn things on the left by shot ${seen[0]}, on the right by shot ${seen[1]}"
kill -0 "$KPID" 2>/dev/null || fail "Korvane ended by itself"

key Escape
ended "a key"
echo "ok: a key ended Korvane with exit code 0 and both outputs show the plain desktop again"

# An output that comes during the show ends it cleanly: the layout the show covers is no longer the
# desktop's. (sway 1.7 keeps an output it turns off in the protocol, so a headless one cannot go.)
start_show
swaymsg -q create_output || fail "sway made no new output"
# The show ends at its next tick after the news; the bound leaves room for a machine busy with other builds.
wait_exit "$KPID" 150 || fail "an output that came during the show did not end it within 15 s"
[ "$EXIT_CODE" = 0 ] || fail "after an output came Korvane ended with exit code $EXIT_CODE"
wait_for 'desktop_shown "$WORK/after.png"' 30 ||
  fail "after an output came the outputs do not show the plain desktop again ($plain of $pixels pixels)"
echo "ok: an output that came ended the show with exit code 0 and the desktop is back ($SECONDS s)"
