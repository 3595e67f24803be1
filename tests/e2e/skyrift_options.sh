#!/usr/bin/env bash
# Skyrift's options dialog on a private X server: OK saves (clamped, or as moved), Cancel, Esc and the close
# box leave the settings file byte for byte, a refused write (a read-only file, a file that is not text) is
# reported and keeps the dialog open with the sliders as they were moved, for another OK once the file is
# free or for Cancel, without a display "/c:" ends with one line on standard error, nothing but a save
# makes the settings folder, and without a home a save says that it cannot find where to save.
# Usage: skyrift_options.sh SKYRIFT PROBE SCREENSHOT_DIR (PROBE: korvane_probe, which can play the window manager)
set -uo pipefail
SKYRIFT=$1
PROBE=$2
SHOTS=$3
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/skyrift_common.sh"
need_tools Xvfb xdotool cmp
quiet_gtk
private_settings
at_exit 'rm -rf "$WORK"'

# Without a display (checked before the X server exists).
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$SKYRIFT" /c:1234 2>"$WORK/err")
rc=$?
[ "$rc" = 1 ] || fail "/c: without a display: exit code $rc, expected 1"
[ -z "$out" ] || fail "/c: without a display wrote to standard output: $out"
[ "$(wc -l <"$WORK/err")" = 1 ] || fail "/c: without a display: not one line on standard error: $(cat "$WORK/err")"
[ ! -e "$XDG_CONFIG_HOME" ] || fail "the run without a display made $(find "$XDG_CONFIG_HOME")"
echo "ok: without a display: $(cat "$WORK/err")"

start_xvfb 1024x768x24 || fail "no X server"

# open_dialog ARGUMENT: starts Skyrift, sets SKY (its pid) and WIN (the dialog), and gives it the focus.
SKYRIFT_ENV=
open_dialog() {
  $SKYRIFT_ENV "$SKYRIFT" "$1" 2>>"$WORK/err" &
  SKY=$!
  WIN=$(find_window "Skyrift Options" 300) ||
    fail "no dialog for $1 ($(kill -0 "$SKY" 2>/dev/null && echo "Skyrift still runs" || echo "Skyrift has ended"))"
  xdotool windowfocus --sync "$WIN" || fail "cannot focus the dialog"
}

# close_with HOW...: xdotool key names, or "close-box"; then Skyrift must end with code 0.
close_with() {
  if [ "$1" = close-box ]; then
    "$PROBE" close "$WIN" || fail "cannot ask the dialog to close"
  else
    xdotool key --clearmodifiers --delay 60 "$@" || fail "xdotool key $*"
  fi
  wait_exit "$SKY" 150 || fail "Skyrift did not end after $*"
  [ "$EXIT_CODE" = 0 ] || fail "Skyrift ended with $EXIT_CODE after $*"
}

write_settings() { mkdir -p "$(dirname "$SETTINGS")" && printf "$1" >"$SETTINGS"; }

# A cancelled dialog makes nothing on the disk; OK's save is what makes the folder.
open_dialog /c:
close_with Escape
[ ! -e "$XDG_CONFIG_HOME" ] || fail "a cancelled dialog made $(find "$XDG_CONFIG_HOME")"
echo "ok: a cancelled dialog makes nothing"

expect_settings() {
  local want
  want=$(printf "$1")
  [ "$(cat "$SETTINGS")" = "$want" ] || fail "$2: settings file is <$(cat "$SETTINGS")>, expected <$want>"
  echo "ok: $2"
}

# refused_save WHAT: OK on the open dialog brings an error box; once it is closed the dialog is still there,
# with the focus back, for another OK or Cancel.
refused_save() {
  local box
  xdotool key --clearmodifiers Return || fail "xdotool key Return"
  box=$(find_window Skyrift) || fail "no error box for $1"
  [ -n "${2:-}" ] && command -v import >/dev/null && import -window root "$SHOTS/$2"
  xdotool windowfocus --sync "$box" || fail "cannot focus the error box for $1"
  xdotool key --clearmodifiers Return
  wait_for "! xdotool search --onlyvisible --name '^Skyrift\$' >/dev/null 2>&1" 100 || fail "the error box for $1 stays"
  kill -0 "$SKY" 2>/dev/null || fail "Skyrift ended after $1"
  [ "$(find_window "Skyrift Options" 10)" = "$WIN" ] || fail "the dialog is gone after $1"
  xdotool windowfocus --sync "$WIN" || fail "cannot focus the dialog again after $1"
}

# Without a home the dialog shows 4 and 4; OK says that it cannot find where to save and writes nothing;
# the dialog stays until it is cancelled.
: >"$WORK/err"
SKYRIFT_ENV="env -u HOME -u XDG_CONFIG_HOME"
open_dialog /c:
SKYRIFT_ENV=
refused_save "a save without a home"
close_with Escape
grep -q "Cannot find where to save the settings" "$WORK/err" || fail "the error does not say why: $(cat "$WORK/err")"
echo "ok: a save without a home says so and keeps the dialog, which Esc then ends: $(cat "$WORK/err")"

# Enter without touching the sliders: stored values out of range come back as the nearer ends.
write_settings '[Phisics]\nShipsNumber=50\nShieldEnergy=0\n'
open_dialog /c:
command -v import >/dev/null && import -window root "$SHOTS/skyrift-options.png"
geometry=$(xdotool getwindowgeometry "$WIN")
close_with Return
expect_settings '[Phisics]\nShipsNumber=20\nShieldEnergy=1\n' "Enter writes the clamped values"
echo "$geometry" | grep -q 'Position: [0-9]*,[0-9]* ' || fail "no geometry: $geometry"
read -r x y < <(echo "$geometry" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
read -r w h < <(echo "$geometry" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ $((2 * x + w - 1024)) -ge -2 ] && [ $((2 * x + w - 1024)) -le 2 ] &&
  [ $((2 * y + h - 768)) -ge -2 ] && [ $((2 * y + h - 768)) -le 2 ] ||
  fail "the dialog is not centred: $w x $h at $x,$y on 1024 x 768"
echo "ok: the dialog is centred ($w x $h at $x,$y)"

# GNOME on X11: Korvane reads the desktop itself, so the row of GNOME's screenshot question is not there
# and the dialog keeps its size.
SKYRIFT_ENV="env -u WAYLAND_DISPLAY XDG_CURRENT_DESKTOP=GNOME"
open_dialog /c:
gnome_geometry=$(xdotool getwindowgeometry "$WIN")
close_with Escape
SKYRIFT_ENV=
[ "$(echo "$gnome_geometry" | grep Geometry)" = "$(echo "$geometry" | grep Geometry)" ] ||
  fail "on GNOME on X11 the dialog is not its plain size: $gnome_geometry, plain $geometry"
echo "ok: on GNOME on X11 the dialog has no access row ($w x $h)"

# Moved sliders are saved as moved, in the upper-case form of the command.
write_settings '[Phisics]\nShipsNumber=12\nShieldEnergy=5\n'
open_dialog /C:0x1A2B
close_with Left Left Left Tab Right Right KP_Enter
expect_settings '[Phisics]\nShipsNumber=9\nShieldEnergy=7\n' "the moved sliders are saved with Enter"

# Cancel, Esc and the close box keep the file byte for byte, even after the sliders moved.
original='; my settings\r\n[Phisics]\r\nShipsNumber = 50\r\nShieldEnergy=0\r\n[Other]\r\nKey=1\r\n'
for how in Escape alt+c close-box; do
  write_settings "$original"
  cp "$SETTINGS" "$WORK/before"
  open_dialog /c:
  xdotool key --delay 60 Left Left Tab Right || fail "cannot move the sliders"
  close_with "$how"
  cmp -s "$SETTINGS" "$WORK/before" || fail "$how changed the settings file"
  echo "ok: $how leaves the settings file as it was"
done

# A write the store refuses (a file that is not text is not ours to overwrite): an error box that names the
# file, the dialog stays with the moved sliders, and Esc then ends Skyrift with the file as it was.
printf '[Phisics]\nShipsNumber=9\0\n' >"$SETTINGS"
cp "$SETTINGS" "$WORK/before"
: >"$WORK/err"
open_dialog /c:
xdotool key --delay 60 Left Tab Right || fail "cannot move the sliders"
refused_save "a file that is not text" skyrift-options-error.png
close_with Escape
cmp -s "$SETTINGS" "$WORK/before" || fail "the refused write or the cancel changed the settings file"
grep -qF "$SETTINGS" "$WORK/err" || fail "the error does not name the file: $(cat "$WORK/err")"
echo "ok: a refused write is reported, the dialog stays, and Esc leaves the file as it was: $(cat "$WORK/err")"

# A read-only file (and folder): the error box, and the dialog stays with the sliders as moved; with the
# file writable again, OK saves those positions. Root may write anything, so as root Skyrift runs as nobody.
write_settings '[Phisics]\nShipsNumber=12\nShieldEnergy=5\n'
SKYRIFT_ENV=
BUILT_SKYRIFT=$SKYRIFT
if [ "$(id -u)" = 0 ]; then
  need_tools setpriv
  # The program and the leak suppressions where nobody may read them (the build tree may be root's alone).
  mkdir -p "$WORK/prog"
  cp "$SKYRIFT" "$here/skyrift_lsan.supp" "$WORK/prog/" || fail "cannot copy Skyrift"
  chmod -R a+rX "$WORK" && chown -R nobody:nogroup "$XDG_CONFIG_HOME" "$HOME"
  SKYRIFT=$WORK/prog/$(basename "$SKYRIFT")
  SKYRIFT_ENV="setpriv --reuid=nobody --regid=nogroup --clear-groups -- env
    LSAN_OPTIONS=${LSAN_OPTIONS//$here\/skyrift_lsan.supp/$WORK/prog/skyrift_lsan.supp}"
fi
chmod a-w "$SETTINGS" "$(dirname "$SETTINGS")"
cp "$SETTINGS" "$WORK/before"
: >"$WORK/err"
open_dialog /c:
xdotool key --delay 60 Right Right Right Tab Left Left || fail "cannot move the sliders"
refused_save "a read-only file"
cmp -s "$SETTINGS" "$WORK/before" || fail "the refused write changed the read-only file"
grep -qF "$SETTINGS" "$WORK/err" || fail "the error does not name the file: $(cat "$WORK/err")"
chmod u+w "$SETTINGS" "$(dirname "$SETTINGS")"
close_with Return
SKYRIFT_ENV= SKYRIFT=$BUILT_SKYRIFT
expect_settings '[Phisics]\nShipsNumber=15\nShieldEnergy=3\n' \
  "a read-only file is reported, the dialog keeps the moved sliders, and OK saves them once the file is writable"
