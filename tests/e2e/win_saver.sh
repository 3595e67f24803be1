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
# A Korvane that Skyrift had started would run now: Skyrift starts it before it could end.
win_process_runs 'Korvane\.exe' && fail "\"/p 1234\" started Korvane"
import -window root "$OUT/win_preview.png" || fail "import"
compare_shot "$OUT/win_preview.png" desktop
desktop_untouched || fail "\"/p 1234\" changed the screen ($differ pixels differ, $lightened lightened)"
echo "ok: \"/p 1234\" ended with 0, started nothing and left the screen as it was"

# The saver: Korvane a second after the start, over the whole screen.
start_skyrift /s
expect_show win_saver
# A few seconds more of the show, for the picture: a longer show ends on a key as well. (A duration, not a
# wait: the show's length is what differs from the shorter ones.)
sleep 4
import -window root "$OUT/win_saver_8s.png" || fail "import"

# A key ends Korvane; Skyrift, polling, ends after it; the desktop shows again.
end_show_with_key win

# The mouse wheel ends the show too, up or sideways, as any button does.
for button in 4 6; do
  start_skyrift /s
  korvane_x_window 300 >/dev/null || fail "Korvane's window did not appear for the wheel"
  # The show runs, and so takes input, once its ships are drawn.
  wait_for "show_drawn win_wheel" 200 || fail "no ships drawn before the wheel turned"
  win_process_runs 'Korvane\.exe' || fail "Korvane ended before the wheel turned"
  xdotool click "$button"
  wait_for "! win_process_runs 'Korvane\\.exe'" 100 || fail "the wheel (button $button) did not end Korvane"
  wait_gone "$SPID" 50 || fail "Skyrift did not end after Korvane"
  echo "ok: the wheel (button $button) ended Korvane, and Skyrift after it"
  expect_screen_back "win_wheel$button"
done
