#!/usr/bin/env bash
# The release zip as a user meets it: unpacked into a fresh folder, it holds one folder
# Skyrift-<version>-win64\ with Skyrift.scr, Skyrift\Korvane.exe and the 14 frame files, README.txt and
# LICENSE.txt (Windows line ends); Skyrift.scr /s from there covers the screen with the snapshot and a key
# ends the show.
# Usage: win_zip.sh WINE BIN PROBE OUT WINEPREFIX ZIP
set -uo pipefail
WINE=$1 BIN=$2 PROBE=$3 OUT=$4 ZIP=$6
export WINEPREFIX=$5
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/win_common.sh"
FAIL_PROGRAM=Skyrift
need_tools unzip
[ -f "$ZIP" ] || fail "no $ZIP: build the target package first"
win_setup

unzip -q "$ZIP" -d "$WORK/unpacked" || fail "cannot unpack $ZIP"
top=$(cd "$WORK/unpacked" && ls -A)
folder=$(basename "$ZIP" .zip)
[ "$top" = "$folder" ] || fail "the zip's top holds \"$top\", not the one folder $folder"
BIN=$WORK/unpacked/$folder
expected="LICENSE.txt README.txt Skyrift.scr Skyrift"
for n in $(seq 10); do expected+=" Skyrift/KADR$n.BMP"; done
for n in $(seq 4); do expected+=" Skyrift/CRATER$n.BMP"; done
expected+=" Skyrift/Korvane.exe"
for file in $expected; do [ -e "$BIN/$file" ] || fail "the zip lacks $folder/$file"; done
found=$(cd "$BIN" && find . -mindepth 1 | sed 's|^\./||' | sort)
[ "$found" = "$(tr ' ' '\n' <<<"$expected" | sort)" ] || fail "the zip holds other files: $(tr '\n' ' ' <<<"$found")"
for text in README.txt LICENSE.txt; do
  lines=$(wc -l <"$BIN/$text")
  crlf=$(grep -c $'\r$' "$BIN/$text")
  [ "$lines" -gt 0 ] && [ "$crlf" = "$lines" ] || fail "$text: $crlf of $lines lines end in CR LF"
done
grep -q "^Copyright " "$BIN/LICENSE.txt" || fail "LICENSE.txt has no copyright line"
echo "ok: the zip opens to $folder\\ with the saver, its folder Skyrift\\ (16 files) and two CR LF texts"

xdotool mousemove 512 384
start_skyrift /s
expect_show win_zip
end_show_with_key win_zip
