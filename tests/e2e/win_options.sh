#!/usr/bin/env bash
# Skyrift.scr's options dialog under Wine: Enter saves the clamped values into the INI file in Wine's
# application-data folder and keeps the rest of the file; Esc changes nothing, even after the sliders moved;
# a read-only file brings an error box and keeps the dialog with the moved sliders, which Enter saves once
# the file is writable again.
# Usage: win_options.sh WINE BIN PROBE OUT WINEPREFIX
set -uo pipefail
WINE=$1 BIN=$2 PROBE=$3 OUT=$4
export WINEPREFIX=$5
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/win_common.sh"
FAIL_PROGRAM=Skyrift
win_setup
mkdir -p "$(dirname "$SETTINGS")"
# The prefix outlives the test: a file left read-only by a run that failed half-way would refuse every save.
rm -f "$SETTINGS"

# open_dialog ARGUMENT: Skyrift with the argument; WIN is the dialog's X window, with the keyboard.
open_dialog() {
  start_skyrift "$1"
  WIN=
  wait_for 'WIN=$(xdotool search --onlyvisible --name "^Skyrift Options\$" 2>/dev/null | head -n 1); [ -n "$WIN" ]' 300 ||
    fail "no dialog for $1"
  xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || xdotool windowfocus --sync "$WIN" || fail "cannot focus the dialog"
}

close_with() {
  xdotool key --delay 80 "$@" || fail "xdotool key $*"
  wait_gone "$SPID" 150 || fail "Skyrift did not end after $*"
  [ "$EXIT_CODE" = 0 ] || fail "Skyrift ended with $EXIT_CODE after $*"
}

# Enter without touching the sliders: values out of range come back as the nearer ends; the rest stays.
printf '; my settings\r\n[Phisics]\r\nShipsNumber=50\r\nShieldEnergy=0\r\n[Other]\r\nKey=1\r\n' >"$SETTINGS"
open_dialog /c:
import -window root "$OUT/win_options.png" || fail "import"
geometry=$(xdotool getwindowgeometry "$WIN")
close_with Return
text=$(tr -d '\r' <"$SETTINGS")
grep -qx 'ShipsNumber=20' <<<"$text" || fail "Enter did not write ShipsNumber=20: <$text>"
grep -qx 'ShieldEnergy=1' <<<"$text" || fail "Enter did not write ShieldEnergy=1: <$text>"
grep -qx '; my settings' <<<"$text" && grep -qx '\[Other\]' <<<"$text" && grep -qx 'Key=1' <<<"$text" ||
  fail "Enter lost the rest of the file: <$text>"
echo "ok: Enter wrote the clamped values 20 and 1 and kept the comment and the other section"

# Centred on the screen (the frame of Wine's own caption included or not: within a few pixels).
read -r x y < <(sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p' <<<"$geometry")
read -r w h < <(sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' <<<"$geometry")
dx=$((2 * x + w - 1024)) dy=$((2 * y + h - 768))
[ "${dx#-}" -le 40 ] && [ "${dy#-}" -le 40 ] || fail "the dialog is not centred: $w x $h at $x,$y"
echo "ok: the dialog is centred ($w x $h at $x,$y)"

# Moved sliders are saved as moved.
printf '[Phisics]\r\nShipsNumber=12\r\nShieldEnergy=5\r\n' >"$SETTINGS"
open_dialog /C:0
close_with Left Left Left Tab Right Right Return
text=$(tr -d '\r' <"$SETTINGS")
grep -qx 'ShipsNumber=9' <<<"$text" && grep -qx 'ShieldEnergy=7' <<<"$text" ||
  fail "the moved sliders were not saved as 9 and 7: <$text>"
echo "ok: the moved sliders were saved with Enter"

# Esc keeps the file byte for byte, even after the sliders moved.
printf '; my settings\r\n[Phisics]\r\nShipsNumber = 50\r\nShieldEnergy=0\r\n' >"$SETTINGS"
cp "$SETTINGS" "$WORK/before"
open_dialog /c:
xdotool key --delay 80 Left Left Tab Right || fail "cannot move the sliders"
close_with Escape
cmp -s "$SETTINGS" "$WORK/before" || fail "Esc changed the settings file"
echo "ok: Esc left the settings file as it was"

# A read-only file (Wine reads a file without write bits as read-only, also for root): an error box over
# the dialog, which stays with the sliders as moved; once the file is writable, Enter saves them.
printf '[Phisics]\r\nShipsNumber=12\r\nShieldEnergy=5\r\n' >"$SETTINGS"
chmod a-w "$SETTINGS"
cp "$SETTINGS" "$WORK/before"
open_dialog /c:
xdotool key --delay 80 Right Right Right Tab Left Left Return || fail "cannot move the sliders and press Enter"
box=
wait_for "box=\$(xdotool search --onlyvisible --name '^Skyrift\$' 2>/dev/null | head -n 1); [ -n \"\$box\" ]" 300 ||
  fail "no error box for a read-only file"
import -window root "$OUT/win_options_error.png" || fail "import"
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || xdotool windowfocus --sync "$box" || fail "cannot focus the error box"
xdotool key Return || fail "xdotool key Return"
wait_for "! xdotool search --onlyvisible --name '^Skyrift\$' >/dev/null 2>&1" 150 || fail "the error box stays"
kill -0 "$SPID" 2>/dev/null || fail "Skyrift ended after the refused save"
[ "$(xdotool search --onlyvisible --name '^Skyrift Options$' 2>/dev/null | head -n 1)" = "$WIN" ] ||
  fail "the dialog is gone after the refused save"
cmp -s "$SETTINGS" "$WORK/before" || fail "the refused save changed the read-only file"
echo "ok: a read-only file brings an error box and the dialog stays"
chmod u+w "$SETTINGS"
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || xdotool windowfocus --sync "$WIN" || fail "cannot focus the dialog"
close_with Return
text=$(tr -d '\r' <"$SETTINGS")
grep -qx 'ShipsNumber=15' <<<"$text" && grep -qx 'ShieldEnergy=3' <<<"$text" ||
  fail "the sliders moved before the refused save were not saved as 15 and 3: <$text>"
echo "ok: once the file is writable, Enter saves the sliders as they were moved before the refusal"
