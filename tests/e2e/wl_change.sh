#!/usr/bin/env bash
# Outputs that are turned, and outputs that change. A turned output (transform 90) and a flipped and
# turned one (flipped-270) get their part of the desktop the right way round under the show. A change of
# an output's mode (1024x768 to 1600x1000), scale or transform during the show ends it with exit code 0,
# and the screen shows the desktop as sway draws it after the change, nothing of the show left on it.
# Usage: wl_change.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- swaymsg

start_sway 1024x768/90:desktop 800x600/flipped-270:desktop
start_show
for i in 0 1; do
  shot "$OUT/wl_change_turned_$i.png" "$i"
  compare_output "$OUT/wl_change_turned_$i.png" "$i"
  [ "$width" = "${OUTPUT_SW[i]}" ] && [ "$height" = "${OUTPUT_SH[i]}" ] ||
    fail "output $i: the shot is ${width}x$height, not ${OUTPUT_SW[i]}x${OUTPUT_SH[i]}"
  [ $((same * 100)) -ge $((pixels * 85)) ] || fail "output $i (turned): only $same of $pixels pixels show its part of the desktop"
  [ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
    fail "output $i (turned): only $lightened of $white_expected pure white pixels became 0xE0E0E0"
  echo "ok: output $i (turned): $same of $pixels pixels show its part of the desktop upright under the show"
done
key Escape
ended "a key"
stop_sway

# The desktop of the output after a change, as sway draws it: raw pixels, to compare byte for byte.
raw_shot() { timeout 20 grim -t ppm -o HEADLESS-1 "$1" 2>/dev/null; }
# The output's mode, scale and transform as sway has them now: a show is started only once the last undo
# holds there too (a background drawn at scale 1 and at scale 2 looks the same, so the screen cannot tell).
output_state() {
  swaymsg -r -t get_outputs 2>/dev/null | /usr/bin/python3 -c 'import json, sys
o = json.load(sys.stdin)[0]
print(o["current_mode"]["width"], o["current_mode"]["height"], o["scale"], o["transform"])'
}
start_sway 1024x768:desktop
unchanged=$(output_state)
[ -n "$unchanged" ] || fail "swaymsg does not tell the output's state"
for change in "mode --custom 1600x1000|mode --custom 1024x768" "scale 2|scale 1" "transform 90|transform normal"; do
  apply=${change%|*} undo=${change#*|}
  # What the output shows after the change with no show: the desktop Korvane must leave behind it, once two
  # shots a moment apart agree (the moment between them is part of the condition, not a wait).
  swaymsg -q output HEADLESS-1 "$apply" || fail "swaymsg output HEADLESS-1 $apply"
  wait_for 'raw_shot "$WORK/a.ppm" && sleep 0.3 && raw_shot "$WORK/expected.ppm" && cmp -s "$WORK/a.ppm" "$WORK/expected.ppm"' 50 ||
    fail "$apply: the output did not settle"
  swaymsg -q output HEADLESS-1 "$undo" || fail "swaymsg output HEADLESS-1 $undo"
  wait_for 'desktop_shown "$WORK/before.png" && [ "$(output_state)" = "$unchanged" ]' 50 ||
    fail "$undo: the desktop did not come back ($(output_state), not $unchanged)"

  start_show
  swaymsg -q output HEADLESS-1 "$apply" || fail "swaymsg output HEADLESS-1 $apply"
  wait_exit "$KPID" 50 || fail "output $apply during the show did not end it (sway has $(output_state))"
  [ "$EXIT_CODE" = 0 ] || fail "after output $apply Korvane ended with exit code $EXIT_CODE"
  wait_for 'raw_shot "$WORK/after.ppm" && cmp -s "$WORK/after.ppm" "$WORK/expected.ppm"' 50 ||
    fail "after output $apply during the show the screen does not show the desktop"
  echo "ok: output $apply during the show ended it with exit code 0; the desktop shows ($SECONDS s)"
  swaymsg -q output HEADLESS-1 "$undo" || fail "swaymsg output HEADLESS-1 $undo"
  wait_for 'desktop_shown "$WORK/before.png"' 50 || fail "$undo: the desktop did not come back"
done
