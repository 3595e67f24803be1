#!/usr/bin/env bash
# Skyrift.scr under Wine: "/p 1234" (the preview) does nothing; "/s" starts Skyrift\Korvane.exe, whose
# window covers the screen with the snapshot (known colours kept, pure white lightened, ships drawn, no
# cursor); a key ends Korvane and then Skyrift, and the screen shows the desktop again; so does the wheel.
# Usage: win_saver.sh WINE BIN PROBE OUT WINEPREFIX
set -uo pipefail
WINE=$1 BIN=$2 PROBE=$3 OUT=$4
export WINEPREFIX=$5
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/win_common.sh"
FAIL_PROGRAM=Skyrift
win_setup
[ -f "$BIN/Skyrift.scr" ] && [ -f "$BIN/Skyrift/Korvane.exe" ] || fail "no Skyrift.scr and Skyrift\\Korvane.exe in $BIN"

xdotool mousemove 512 384
import -window root "$OUT/win_desktop.png" || fail "import"
compare_shot "$OUT/win_desktop.png" desktop
desktop_untouched || fail "the desktop picture does not show before the start ($differ pixels differ)"

# The preview request: nothing starts, nothing shows, Skyrift ends at once.
start_skyrift /p 1234
wait_gone "$SPID" 150 || fail "\"/p 1234\" did not end"
[ "$EXIT_CODE" = 0 ] || fail "\"/p 1234\" ended with $EXIT_CODE"
sleep 1.5
win_process_runs 'Korvane\.exe' && fail "\"/p 1234\" started Korvane"
import -window root "$OUT/win_preview.png" || fail "import"
compare_shot "$OUT/win_preview.png" desktop
desktop_untouched || fail "\"/p 1234\" changed the screen ($differ pixels differ, $lightened lightened)"
echo "ok: \"/p 1234\" ended with 0, started nothing and left the screen as it was"

# The saver: Korvane a second after the start, over the whole screen.
start_skyrift /s
win=$(korvane_x_window 300) || fail "Korvane's window did not appear"
win_process_runs 'Korvane\.exe' || fail "no Korvane.exe runs"
echo "ok: Korvane's window appeared ($win): $(xwininfo -id "$win" | grep -E 'Width|Height' | tr -s ' \n' ' ')"

ok=
for attempt in $(seq 20); do
  sleep 1
  import -window root "$OUT/win_saver_1s.png" || fail "import"
  compare_shot "$OUT/win_saver_1s.png" desktop
  [ "$differ" -ge 300 ] && [ "$lightened" -gt 0 ] && { ok=1; break; }
done
[ -n "$ok" ] || fail "no ships over the lightened desktop after $attempt screenshots (differ=$differ lightened=$lightened)"
echo "ok: screenshot $attempt: $same of $pixels pixels show the desktop, $differ differ"
[ $((same * 100)) -ge $((pixels * 85)) ] || fail "only $same of $pixels pixels show the desktop"
[ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
  fail "only $lightened of $white_expected pure white pixels became 0xE0E0E0"
[ $((near_white_kept * 100)) -ge $((near_white_expected * 90)) ] ||
  fail "only $near_white_kept of $near_white_expected near-white pixels kept their colour"
echo "ok: $lightened of $white_expected white pixels lightened, $near_white_kept of $near_white_expected near-white kept, $foreign pixels drawn in colours the desktop has not"
[ "$("$PROBE" cursor)" = 0 ] || fail "the cursor shows over Korvane's window"
echo "ok: no cursor over the show"

# The ships move.
sleep 1
import -window root "$OUT/win_saver_motion_a.png" || fail "import"
sleep 1
import -window root "$OUT/win_saver_motion_b.png" || fail "import"
motion=$("$PROBE" motion "$OUT/win_saver_motion_a.png" "$OUT/win_saver_motion_b.png" desktop) ||
  fail "cannot compare the two shots"
eval "$(grep -E '^(pixels|changed|left|came|still)=[0-9]+$' <<<"$motion")"
[ "$left" -ge 200 ] && [ "$came" -ge 200 ] ||
  fail "nothing moves: a second apart drawn things left only $left pixels and came to only $came"
echo "ok: the ships move (a second apart, drawn things left $left pixels and came to $came)"
sleep 4
import -window root "$OUT/win_saver_8s.png" || fail "import"

# A key ends Korvane; Skyrift, polling, ends after it; the desktop shows again.
xdotool key Escape
wait_for "! win_process_runs 'Korvane\\.exe'" 100 || fail "a key did not end Korvane"
wait_gone "$SPID" 50 || fail "Skyrift did not end after Korvane"
[ "$EXIT_CODE" = 0 ] || fail "Skyrift ended with $EXIT_CODE"
echo "ok: a key ended Korvane, and Skyrift after it with exit code 0"
# Without a window manager the full-screen window takes about 2 s to leave the screen.
back=
for attempt in $(seq 10); do
  sleep 0.5
  import -window root "$OUT/win_after.png" || fail "import"
  compare_shot "$OUT/win_after.png" desktop
  desktop_untouched && { back=1; break; }
done
[ -n "$back" ] || fail "the screen was not given back ($lightened lightened, $differ differ)"
[ "$("$PROBE" cursor)" -gt 0 ] || fail "the cursor is still hidden"
echo "ok: the desktop shows again, with its cursor"

# The mouse wheel ends the show too, up or sideways, as any button does.
for button in 4 6; do
  start_skyrift /s
  korvane_x_window 300 >/dev/null || fail "Korvane's window did not appear for the wheel"
  sleep 2
  win_process_runs 'Korvane\.exe' || fail "Korvane ended before the wheel turned"
  xdotool click "$button"
  wait_for "! win_process_runs 'Korvane\\.exe'" 100 || fail "the wheel (button $button) did not end Korvane"
  wait_gone "$SPID" 50 || fail "Skyrift did not end after Korvane"
  echo "ok: the wheel (button $button) ended Korvane, and Skyrift after it"
  sleep 2.5  # the full-screen window leaves the screen
done
