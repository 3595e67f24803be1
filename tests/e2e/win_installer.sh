#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own made afresh: "/S" installs silently into the
# system folder, selects Skyrift for the user, adds "Skyrift Options" to the Start menu and the entry of
# Apps & Features; the installed Skyrift.scr /s shows the show; a silent upgrade over a running show ends it
# and leaves its own programs; the silent uninstall (the entry's own command) is done when it returns, ends
# a running show and leaves nothing of ours but the user's settings; the first install alone selects the
# saver, and the uninstall deselects it only while it is still ours.
# Usage: win_installer.sh WINE BIN PROBE OUT WINEPREFIX INSTALLER
set -uo pipefail
WINE=$1 BIN=$2 PROBE=$3 OUT=$4 INSTALLER=$6
export WINEPREFIX=$5
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/win_common.sh"
FAIL_PROGRAM=Skyrift
[ -f "$INSTALLER" ] || fail "no $INSTALLER: build the target package first"
# A prefix where nothing of ours was ever installed.
rm -rf "$WINEPREFIX"
win_setup

SYS=$WINEPREFIX/drive_c/windows/system32
LINK="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Skyrift Options.lnk"
DESKTOP_KEY='HKCU\Control Panel\Desktop'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skyrift'
FOLDER_FILES="Korvane.exe README.txt LICENSE.txt Uninstall.exe"
for n in $(seq 10); do FOLDER_FILES+=" KADR$n.BMP"; done
for n in $(seq 4); do FOLDER_FILES+=" CRATER$n.BMP"; done

# reg_value KEY NAME: the value's data, empty when there is none.
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

install_silently() {
  wine "$(win_path "$INSTALLER")" /S >"$WORK/install.log" 2>&1 || fail "the installer ended with $?"
  # Done when the uninstall entry is written, its last step.
  wait_for '[ -n "$(reg_value "$UNINSTALL_KEY" EstimatedSize)" ]' 300 || fail "the installer wrote no uninstall entry"
}

# The uninstall entry's QuietUninstallString, run as a tool that removes programs runs it: once it returns,
# the removal is done, and no temporary folder of the uninstaller's is left.
uninstall_silently() {
  # A line of a command script runs as the command line it is, quotes and all.
  printf '@%s\r\n' "$(reg_value "$UNINSTALL_KEY" QuietUninstallString)" >"$WORK/uninstall.cmd"
  wine cmd /c "$(win_path "$WORK/uninstall.cmd")" >"$WORK/uninstall.log" 2>&1 ||
    fail "the uninstall command ended with $?: $(cat "$WORK/uninstall.log")"
  [ ! -e "$SYS/Skyrift" ] && [ -z "$(reg_value "$UNINSTALL_KEY" DisplayName)" ] ||
    fail "the uninstaller returned before it was done: $(ls "$SYS/Skyrift" 2>&1 | tr '\n' ' ')"
  local left
  left=$(find "$WINEPREFIX/drive_c" -iname '~nsu*.tmp')
  [ -z "$left" ] || fail "the uninstaller left temporary folders: $left"
}

# start_installed_show NAME: the installed saver, as Windows runs it, until Korvane's window shows.
start_installed_show() {
  BIN=$SYS SCR='C:\windows\system32\Skyrift.scr' start_skyrift /s
  korvane_x_window 300 >/dev/null || fail "$1: Korvane's window did not appear"
  win_process_runs 'Korvane\.exe' || fail "$1: no Korvane.exe runs"
}

# show_ended NAME: the show that ran during an installer's work ended, and the screen is given back.
show_ended() {
  wait_gone "$SPID" 100 || fail "$1: Skyrift still runs"
  wait_for "! win_process_runs 'Korvane\\.exe'" 100 || fail "$1: Korvane still runs"
  expect_screen_back "$1"
}

install_silently
[ -f "$SYS/Skyrift.scr" ] || fail "no Skyrift.scr in the system folder"
for file in $FOLDER_FILES; do [ -f "$SYS/Skyrift/$file" ] || fail "no system32\\Skyrift\\$file"; done
[ "$(ls "$SYS/Skyrift" | wc -l)" = 18 ] || fail "system32\\Skyrift holds other files: $(ls "$SYS/Skyrift" | tr '\n' ' ')"
echo "ok: Skyrift.scr and Skyrift\\ (18 files) in the system folder"

scr=$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)
[ "${scr,,}" = 'c:\windows\system32\skyrift.scr' ] || fail "SCRNSAVE.EXE is \"$scr\""
[ "$(reg_value "$DESKTOP_KEY" ScreenSaveActive)" = 1 ] || fail "ScreenSaveActive is not 1"
echo "ok: selected: SCRNSAVE.EXE=$scr, ScreenSaveActive=1"

while IFS='|' read -r name want; do
  got=$(reg_value "$UNINSTALL_KEY" "$name")
  [[ "${got,,}" == ${want,,} ]] || fail "uninstall entry: $name is \"$got\", not $want"
done <<'TABLE'
DisplayName|Skyrift
DisplayVersion|[0-9]*.[0-9]*
Publisher|Norvello
DisplayIcon|c:\\windows\\system32\\skyrift.scr*
UninstallString|"c:\\windows\\system32\\skyrift\\uninstall.exe"
QuietUninstallString|"c:\\windows\\system32\\cmd.exe" /c start "" /wait "c:\\windows\\system32\\skyrift\\uninstall.exe" /S _?=c:\\windows\\system32\\skyrift \&\& *
TABLE
size=$(reg_value "$UNINSTALL_KEY" EstimatedSize)
[ $((size)) -ge 500 ] || fail "EstimatedSize is $size KiB"
echo "ok: Apps & Features entry: Skyrift $(reg_value "$UNINSTALL_KEY" DisplayVersion) by Norvello, $((size)) KiB"

[ -f "$LINK" ] || fail "no \"Skyrift Options\" in the Start menu"
strings -el -n 3 "$LINK" | grep -qx '/c:' || fail "the shortcut does not pass \"/c:\": $(strings -el -n 3 "$LINK" | tr '\n' ' ')"
strings -a "$LINK" | grep -qi 'skyrift\.scr' || fail "the shortcut does not open Skyrift.scr"
echo "ok: \"Skyrift Options\" in the Start menu opens Skyrift.scr /c:"

# The installed saver, run as Windows runs it.
xdotool mousemove 512 384
BIN=$SYS SCR='C:\windows\system32\Skyrift.scr' start_skyrift /s
expect_show win_installed
end_show_with_key win_installed

# An upgrade over a running show: the installed programs, made to differ from the installer's (a byte more
# at their end, which Windows ignores), run; the silent install ends them and leaves its own in their place.
sha256sum "$SYS/Skyrift.scr" "$SYS/Skyrift/Korvane.exe" >"$WORK/installed.sums"
for file in "$SYS/Skyrift.scr" "$SYS/Skyrift/Korvane.exe"; do printf 'x' >>"$file"; done
start_installed_show upgrade
install_silently
sha256sum --quiet -c "$WORK/installed.sums" || fail "the upgrade left the running programs in place"
show_ended upgrade
echo "ok: a silent upgrade over a running show ended it and left the installer's programs"

# The user's settings stay; the selection goes with the saver it names; a running show ends first.
mkdir -p "$(dirname "$SETTINGS")"
printf '[Phisics]\r\nShipsNumber=7\r\nShieldEnergy=3\r\n' >"$SETTINGS"
start_installed_show uninstall
uninstall_silently
show_ended uninstall
kept=$(realpath "$(dirname "$SETTINGS")")
left=$(find "$WINEPREFIX/drive_c" -iname '*skyrift*' ! -path "$kept" ! -path "$kept/*" | head)
[ -z "$left" ] || fail "left behind: $left"
[ ! -e "$LINK" ] || fail "the shortcut is left"
wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1 && fail "the uninstall entry is left"
[ -z "$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)" ] || fail "SCRNSAVE.EXE still names $(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)"
[ "$(reg_value "$DESKTOP_KEY" ScreenSaveActive)" = 0 ] || fail "ScreenSaveActive is not 0"
grep -q '^ShipsNumber=7' "$SETTINGS" || fail "the settings file is gone or changed"
echo "ok: uninstalled: no file, shortcut or entry of ours left, the saver deselected, the settings kept"

# A choice made after the install, of no saver or of another, stays through a reinstall (the first
# install alone selects Skyrift), and another saver through the uninstall.
install_silently
while IFS='|' read -r chosen active; do
  if [ -n "$chosen" ]; then
    wine reg add "$DESKTOP_KEY" /v SCRNSAVE.EXE /t REG_SZ /d "$chosen" /f >"$WORK/reg.log" 2>&1
  else
    wine reg delete "$DESKTOP_KEY" /v SCRNSAVE.EXE /f >"$WORK/reg.log" 2>&1
  fi || fail "cannot choose \"$chosen\": $(cat "$WORK/reg.log")"
  wine reg add "$DESKTOP_KEY" /v ScreenSaveActive /t REG_SZ /d "$active" /f >"$WORK/reg.log" 2>&1 ||
    fail "cannot set ScreenSaveActive ($?): $(cat "$WORK/reg.log")"
  install_silently
  [ "$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)" = "$chosen" ] &&
    [ "$(reg_value "$DESKTOP_KEY" ScreenSaveActive)" = "$active" ] ||
    fail "the reinstall changed the choice \"$chosen\" ($active) to \"$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)\" ($(reg_value "$DESKTOP_KEY" ScreenSaveActive))"
  echo "ok: the reinstall kept the choice \"$chosen\" ($active)"
done <<'TABLE'
|0
C:\windows\system32\Other.scr|1
TABLE
uninstall_silently
[ "$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)" = 'C:\windows\system32\Other.scr' ] ||
  fail "the uninstaller deselected another saver: SCRNSAVE.EXE is \"$(reg_value "$DESKTOP_KEY" SCRNSAVE.EXE)\""
[ "$(reg_value "$DESKTOP_KEY" ScreenSaveActive)" = 1 ] || fail "ScreenSaveActive changed under another saver"
echo "ok: another saver chosen after the install stays chosen after the uninstall"

# The prefix costs hundreds of megabytes: kept only when a check failed, for a look inside.
wineserver -k >/dev/null 2>&1
rm -rf "$WINEPREFIX"
