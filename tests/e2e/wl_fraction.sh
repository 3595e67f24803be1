#!/usr/bin/env bash
# Korvane on an output of fractional scale (150 %: 1920 x 1080 pixels, 1280 x 720 logical): the show
# keeps the desktop at the output's own pixels, through the viewporter, so that the shot during the show
# differs from the shot before it only where pure white is lightened and where things are drawn (a show
# made at another size and scaled by the compositor would change most of the one-pixel detail).
# Usage: wl_fraction.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- wtype swaymsg compare convert

start_sway '1920x1080:fine'
swaymsg -q output "${OUTPUT_NAME[0]}" scale 1.5 || fail "sway took no scale of 1.5"
# The background is drawn again at the new scale: wait until two shots a moment apart agree.
wait_for 'shot "$WORK/a.png"; sleep 0.3; shot "$WORK/b.png"; [ "$(compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1)" = 0 ]' 50 ||
  fail "the desktop does not settle at scale 1.5"
cp "$WORK/b.png" "$OUT/wl_fraction_desktop.png"
whites=$(convert "$WORK/b.png" -fill black +opaque white -fill white -opaque white -format '%[fx:round(mean*w*h)]' info:)
pixels=$((1920 * 1080))

start_show
# The show lightens the white: wait until nearly all of it has changed.
wait_for 'shot "$OUT/wl_fraction.png"
  changed=$(compare -metric AE "$WORK/b.png" "$OUT/wl_fraction.png" null: 2>&1)
  [ $((changed * 10)) -ge $((whites * 9)) ]' 100 5
echo "info: $changed of $pixels pixels changed, $whites of them were pure white"
[ $((changed * 10)) -ge $((whites * 9)) ] || fail "only $changed pixels changed: the show is not on (white: $whites)"
[ "$changed" -le $((whites + pixels * 3 / 100)) ] ||
  fail "$changed pixels changed, $((changed - whites)) more than the white: the desktop is not at the output's pixels"
echo "ok: the show keeps the desktop at the output's 1920 x 1080 pixels at scale 1.5"

key Escape
wait_exit "$KPID" 50 || fail "a key did not end Korvane"
[ "$EXIT_CODE" = 0 ] || fail "Korvane ended with exit code $EXIT_CODE"
echo "ok: a key ended it ($SECONDS s)"
