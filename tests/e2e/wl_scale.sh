#!/usr/bin/env bash
# Korvane on an output of scale 2 whose desktop has detail one pixel wide: the show keeps the desktop at
# the output's own pixels (sharp, not halved and blown up), and draws its ships twice as large, in whole
# 2 x 2 blocks. Usage: wl_scale.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- wtype

start_sway '1280x960*2:fine'
start_show

# blocks SHOT: the counts of korvane_probe blocks at scale 2 as shell variables.
blocks() {
  eval "$("$PROBE" blocks "$1" fine 2 "$LAYOUT_W" "$LAYOUT_H" | grep -E '^(foreign|mixed|unjudged)=[0-9]+$')"
}

# Ships show up between the 2nd and the 251st tick; where the desktop is one colour in each 2 x 2 block
# (its left half), what is drawn is judged: look again until enough is drawn there.
wait_for 'shot "$OUT/wl_scale.png"
  foreign=0 mixed=0 unjudged=0
  blocks "$OUT/wl_scale.png"
  [ "$foreign" -ge 200 ]' 60 5 || fail "no ships over the flat half of the desktop ($foreign pixels drawn, $unjudged elsewhere)"
# Drawn at scale 1, nearly every drawn pixel lies in a block of several colours.
[ $((mixed * 100)) -le $((foreign * 5)) ] ||
  fail "$mixed of $foreign drawn pixels lie in 2 x 2 blocks of more than one colour: not drawn at scale 2"
echo "ok: $((foreign - mixed)) of $foreign drawn pixels fill whole 2 x 2 blocks"

compare_output "$OUT/wl_scale.png" 0
[ "$width" = 1280 ] && [ "$height" = 960 ] || fail "the shot is ${width}x$height, not the output's 1280x960 pixels"
[ $((same * 100)) -ge $((pixels * 85)) ] ||
  fail "only $same of $pixels pixels show the desktop at the output's pixels: is it blurred or scaled?"
[ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
  fail "only $lightened of $white_expected pure white pixels became 0xE0E0E0"
echo "ok: $same of $pixels pixels show the sharp desktop, $lightened of $white_expected white lightened"

key Escape
ended "a key"
echo "ok: a key ended Korvane with exit code 0 and the output shows the plain desktop again ($SECONDS s)"
