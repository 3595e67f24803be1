#!/usr/bin/env bash
# The saver as a sway session starts it: swayidle runs "skyrift /s" after a second without input.
# Korvane, started by skyrift with no --backend, chooses Wayland and shows the fight over the desktop; a
# key ends it, skyrift ends with exit code 0 and the desktop is back. After the next idle second the show
# comes again, and a key ends it again. Usage: wl_idle.sh KORVANE PROBE POINTER OUT (skyrift beside the
# folder of KORVANE, as built and as installed)
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- wtype swayidle
SKYRIFT=$(realpath "$(dirname "$KORVANE")/../skyrift")
[ -x "$SKYRIFT" ] || fail "no skyrift beside $(dirname "$KORVANE")"

start_sway 1280x720:desktop
: >"$WORK/skyrift.rc"
swayidle -w timeout 1 "cd '$WORK' && '$SKYRIFT' /s 2>>'$WORK/skyrift.err'; echo \$? >>'$WORK/skyrift.rc'" \
  >"$WORK/swayidle.log" 2>&1 &
IDLE_PID=$!
at_exit 'kill "$IDLE_PID" 2>/dev/null'

for round in 1 2; do
  # The show is on when the desktop's pure white is lightened under it.
  wait_for 'shot "$OUT/wl_idle_$round.png"; compare_output "$OUT/wl_idle_$round.png" 0; [ $((lightened * 100)) -ge $((white_expected * 90)) ]' 150 ||
    fail "round $round: no show over the desktop ($lightened of $white_expected white pixels lightened; skyrift: $(cat "$WORK/skyrift.err"))"
  [ $((same * 100)) -ge $((pixels * 85)) ] || fail "round $round: only $same of $pixels pixels show the desktop"
  echo "ok: round $round: swayidle started the show over the desktop ($same of $pixels pixels)"
  key Escape
  wait_for '[ "$(wc -l <"$WORK/skyrift.rc")" -ge '"$round"' ]' 100 || fail "round $round: skyrift did not end after a key"
  rc=$(sed -n "${round}p" "$WORK/skyrift.rc")
  [ "$rc" = 0 ] || fail "round $round: skyrift ended with exit code $rc: $(cat "$WORK/skyrift.err")"
  wait_for 'desktop_shown "$WORK/after.png"' 15 ||
    fail "round $round: the desktop is not back after the key ($plain of $pixels pixels as they should be)"
  echo "ok: round $round: a key ended it, skyrift gave 0, the desktop is back"
done
echo "ok: $SECONDS s"
