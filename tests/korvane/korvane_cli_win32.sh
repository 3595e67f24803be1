#!/bin/sh
# The Windows program's command line under Wine: help and version, usage errors, the stored settings of
# the user's application data read once and replaced by options, file names that are not ASCII, the
# frame files found next to the program, and the errors that end a show.
# Usage: korvane_cli_win32.sh PATH/TO/Korvane.exe WINE-COMMAND...
set -u
korvane=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Wine reads the arguments in the locale's character set: UTF-8, so that any name passes.
export LC_ALL=C.UTF-8
# win PATH: the Windows name of a path of this machine (drive Z: is its root under Wine).
win() { printf 'Z:%s' "$1"; }

# expect CODE LINES ARGS...: Korvane's exit code, and the number of lines on stderr.
expect() {
  code=$1 lines=$2
  shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ "$rc" -eq "$code" ] || fail "$* exited $rc, not $code: $(cat "$tmp/err")"
  n=$(tr -d '\r' <"$tmp/err" | wc -l)
  [ "$n" -eq "$lines" ] || fail "$* wrote $n lines on stderr, not $lines: $(cat "$tmp/err")"
  [ ! -s "$tmp/out" ] || fail "$* wrote on stdout: $(cat "$tmp/out")"
}
WINE="$*"
K() { $WINE "$korvane" "$@"; }

# --help and --version answer on stdout; the usage covers both modes.
for ask in --help --version "--headless --help"; do
  # shellcheck disable=SC2086
  K $ask >"$tmp/out" 2>"$tmp/err" || fail "$ask exited $?"
  [ -s "$tmp/out" ] && [ ! -s "$tmp/err" ] || fail "$ask did not answer on stdout alone: $(cat "$tmp/err")"
done
K --help | grep -q -- "--headless" || fail "--help leaves out the headless mode"

# A mistake: one line that says what is wrong, then the usage, on stderr; exit code 2.
for args in "--headless --size 0x10 --ticks 1" "--headless --ticks 1 --nonsense" "--frobnicate" "--ships many"; do
  # shellcheck disable=SC2086
  K $args >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ "$rc" -eq 2 ] || fail "$args exited $rc, not 2"
  head -n 1 "$tmp/err" | grep -q "^Korvane: " || fail "$args: no one-line message first: $(head -n 1 "$tmp/err")"
  sed -n 2p "$tmp/err" | grep -q "^usage: Korvane" || fail "$args: no usage after the message"
done
expect 2 1 K --headless --ticks 1 --background "$(win "$tmp/none.png")"

# The stored settings, in the user's roaming application data, are read once and options replace them.
appdata=$($WINE cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
settings=$($WINE winepath -u "$appdata\\Norvello\\Skyrift" 2>/dev/null | tr -d '\r')
[ -n "$appdata" ] && [ -n "$settings" ] || fail "no application-data folder: \"$appdata\" \"$settings\""
mkdir -p "$settings"
printf '[Phisics]\r\nShipsNumber=3\r\nShieldEnergy=9\r\n' >"$settings/Skyrift.ini"
ships_in() { head -n 1 "$1" | grep -o '"id":' | wc -l; }
expect 0 0 K --headless --size 400x300 --ticks 2 --seed 5 --trace "$(win "$tmp/stored.jsonl")"
[ "$(ships_in "$tmp/stored.jsonl")" -eq 3 ] || fail "the stored ShipsNumber=3 was not used"
# Names that are not ASCII reach the files whole.
mkdir "$tmp/été Женя 日"
expect 0 0 K --headless --size 400x300 --ticks 400 --seed 5 --ships 6 --trace "$(win "$tmp/été Женя 日/a.jsonl")" \
  --frame-out "$(win "$tmp/été Женя 日/a.png")"
[ "$(ships_in "$tmp/été Женя 日/a.jsonl")" -eq 6 ] || fail "--ships 6 did not replace the stored setting"
[ "$(wc -l <"$tmp/été Женя 日/a.jsonl")" -eq 400 ] || fail "the trace does not have 400 lines"
[ -s "$tmp/été Женя 日/a.png" ] || fail "no last frame"
rm "$settings/Skyrift.ini"

# Without a seed the show says which one it used, so that it can be replayed.
expect 0 1 K --headless --size 64x48 --ticks 2
grep -q "seed [0-9]" "$tmp/err" || fail "no seed reported: $(cat "$tmp/err")"

# A program without its frame files ends at the set-up tick and names the first one.
mkdir "$tmp/alone"
cp "$korvane" "$tmp/alone/Korvane.exe"
korvane=$tmp/alone/Korvane.exe
expect 1 1 K --headless --size 64x48 --ticks 2 --seed 1
grep -q "KADR1.BMP" "$tmp/err" || fail "the missing frame file is not named: $(cat "$tmp/err")"

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
