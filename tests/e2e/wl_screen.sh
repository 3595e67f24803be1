#!/usr/bin/env bash
# Korvane on one Wayland output: once its first frame is shown, the screen is the desktop picture with its
# pure white lightened to 0xE0E0E0, near-white kept, ships drawn over it. A key ends the show with exit
# code 0 and the output shows the plain desktop again. Usage: wl_screen.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- wtype

start_sway 1280x720:desktop
start_show
echo "ok: the first frame was shown $SECONDS s into the test"

# Ships show up between the 2nd and the 251st tick: look again until some are there.
wait_for 'shot "$OUT/wl_screen.png"
  compare_output "$OUT/wl_screen.png" 0
  [ "$foreign" -ge 300 ]' 60 5 || fail "no ships over the desktop ($foreign pixels drawn)"
echo "ok: $same of $pixels pixels show the desktop, $foreign drawn over it"
[ $((same * 100)) -ge $((pixels * 85)) ] || fail "only $same of $pixels pixels show the desktop"
[ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
  fail "only $lightened of $white_expected pure white pixels became 0xE0E0E0"
[ $((near_white_kept * 100)) -ge $((near_white_expected * 90)) ] ||
  fail "only $near_white_kept of $near_white_expected near-white pixels kept their colour"
echo "ok: $lightened of $white_expected white pixels lightened, $near_white_kept of $near_white_expected near-white kept"
kill -0 "$KPID" 2>/dev/null || fail "Korvane ended by itself"

key Escape
ended "a key"
echo "ok: a key ended Korvane with exit code 0 and the output shows the plain desktop again ($SECONDS s)"
