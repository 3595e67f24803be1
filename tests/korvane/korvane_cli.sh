#!/bin/sh
# The real program's command line: help and version, usage errors, the stored settings read once and
# replaced by options, the frame files found next to the program from any working folder, and the
# errors that end a show.
# Usage: korvane_cli.sh PATH/TO/Korvane
set -u
korvane=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config"
cd "$tmp" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect CODE LINES COMMAND...: the exit code, and the number of lines on stderr.
expect() {
  code=$1 lines=$2
  shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ "$rc" -eq "$code" ] || fail "$* exited $rc, not $code: $(cat "$tmp/err")"
  n=$(wc -l <"$tmp/err")
  [ "$n" -eq "$lines" ] || fail "$* wrote $n lines on stderr, not $lines: $(cat "$tmp/err")"
  [ ! -s "$tmp/out" ] || fail "$* wrote on stdout: $(cat "$tmp/out")"
}

# --help and --version answer on stdout; the usage covers both modes.
for ask in --help --version "--headless --help"; do
  # shellcheck disable=SC2086
  "$korvane" $ask >"$tmp/out" 2>"$tmp/err" || fail "$ask exited $?"
  [ -s "$tmp/out" ] && [ ! -s "$tmp/err" ] || fail "$ask did not answer on stdout alone"
done
"$korvane" --help | grep -q -- "--headless" || fail "--help leaves out the headless mode"

# A mistake: one line that says what is wrong, then the usage, on stderr; exit code 2.
for args in "--headless --size 0x10 --ticks 1" "--headless --ticks 1 --nonsense" "--headless --ticks -4" \
  "--frobnicate" "--ships many" "--trace t.jsonl"; do
  # shellcheck disable=SC2086
  "$korvane" $args >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ "$rc" -eq 2 ] || fail "$args exited $rc, not 2"
  head -n 1 "$tmp/err" | grep -q "^Korvane: " || fail "$args: no one-line message first: $(head -n 1 "$tmp/err")"
  sed -n 2p "$tmp/err" | grep -q "^usage: Korvane" || fail "$args: no usage after the message"
  [ ! -s "$tmp/out" ] || fail "$args wrote on stdout"
done
expect 2 1 "$korvane" --headless --ticks 1 --background "$tmp/none.png"

# The stored settings are read once at the start, and options replace them. No frame files in the
# working folder: they come from the program's.
mkdir -p "$XDG_CONFIG_HOME/Norvello/Skyrift"
printf '[Phisics]\nShipsNumber=3\nShieldEnergy=9\n' >"$XDG_CONFIG_HOME/Norvello/Skyrift/Skyrift.ini"
ships_in() { head -n 1 "$1" | grep -o '"id":' | wc -l; }
expect 0 0 "$korvane" --headless --size 400x300 --ticks 2 --seed 5 --trace "$tmp/stored.jsonl"
[ "$(ships_in "$tmp/stored.jsonl")" -eq 3 ] || fail "the stored ShipsNumber=3 was not used"
expect 0 0 "$korvane" --headless --size 400x300 --ticks 400 --seed 5 --ships 6 --trace "$tmp/a.jsonl" \
  --frame-out "$tmp/a.png"
[ "$(ships_in "$tmp/a.jsonl")" -eq 6 ] || fail "--ships 6 did not replace the stored setting"
[ "$(wc -l <"$tmp/a.jsonl")" -eq 400 ] || fail "the trace does not have 400 lines"
[ -s "$tmp/a.png" ] || fail "no last frame"

# Settings no show can obey, from the file or the command line, are brought into range with one note
# each: the set-up allocates 500 ships, not 10^8, and a shield of -2^31 takes hits without overflowing.
printf '[Phisics]\nShipsNumber=99999999\nShieldEnergy=$80000000\n' >"$XDG_CONFIG_HOME/Norvello/Skyrift/Skyrift.ini"
expect 0 2 "$korvane" --headless --size 400x300 --ticks 2 --seed 5 --trace "$tmp/huge.jsonl"
[ "$(ships_in "$tmp/huge.jsonl")" -eq 500 ] || fail "ShipsNumber=99999999 did not become 500 ships"
grep -q "^Korvane: 99999999 ships are more than a show can fly; flying 500$" "$tmp/err" ||
  fail "no note about the ships: $(cat "$tmp/err")"
grep -q "^Korvane: a shield energy of -2147483648 is out of range; using -1000000$" "$tmp/err" ||
  fail "no note about the shield: $(cat "$tmp/err")"
expect 0 1 "$korvane" --headless --size 400x300 --ticks 300 --seed 5 --ships 20 --shield -2147483648
expect 0 0 "$korvane" --headless --size 400x300 --ticks 2 --seed 5 --ships 500 --shield 1000000
rm -r "$XDG_CONFIG_HOME/Norvello"

# Without a seed the show says which one it used, so that it can be replayed.
expect 0 1 "$korvane" --headless --size 64x48 --ticks 2
grep -q "seed [0-9]" "$tmp/err" || fail "no seed reported: $(cat "$tmp/err")"

# No settings folder: the settings read as missing (4 and 4), and ships given on the command line fly.
expect 0 0 env -u HOME XDG_CONFIG_HOME= "$korvane" --headless --size 64x48 --ticks 2 --seed 1
expect 0 0 env -u HOME -u XDG_CONFIG_HOME "$korvane" --headless --size 64x48 --ticks 2 --seed 1 --ships 7 --shield 3 --trace "$tmp/nohome.jsonl"
[ -s "$tmp/nohome.jsonl" ] || fail "no trace of the show without a home"

# A program without its frame files ends at the set-up tick and names the first one.
mkdir "$tmp/alone"
cp "$korvane" "$tmp/alone/Korvane"
expect 1 1 "$tmp/alone/Korvane" --headless --size 64x48 --ticks 2 --seed 1
grep -q "KADR1.BMP" "$tmp/err" || fail "the missing frame file is not named: $(cat "$tmp/err")"

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
