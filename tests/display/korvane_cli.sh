#!/bin/sh
# The headless command line of the real program: usage errors, a replayed show, the frame files found
# next to the program from any working folder, and the errors that end a show.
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

expect 2 1 "$korvane" --headless --size 0x10 --ticks 1
expect 2 1 "$korvane" --headless --ticks 1 --nonsense
expect 2 1 "$korvane" --headless --ticks -4
expect 2 1 "$korvane" --headless --ticks 1 --background "$tmp/none.png"

# The same seed twice: the same bytes. No frame files in the working folder: they come from the program's.
for run in a b; do
  expect 0 0 "$korvane" --headless --size 400x300 --ticks 400 --seed 5 --ships 6 \
    --trace "$tmp/$run.jsonl" --frame-out "$tmp/$run.png"
done
cmp -s "$tmp/a.jsonl" "$tmp/b.jsonl" || fail "traces differ"
cmp -s "$tmp/a.png" "$tmp/b.png" || fail "frames differ"
[ "$(wc -l <"$tmp/a.jsonl")" -eq 400 ] || fail "the trace does not have 400 lines"

# Without a seed the show says which one it used, so that it can be replayed.
expect 0 1 "$korvane" --headless --size 64x48 --ticks 2
grep -q "seed [0-9]" "$tmp/err" || fail "no seed reported: $(cat "$tmp/err")"

# No settings folder: the store cannot be read, the show does not start.
expect 1 1 env -u HOME XDG_CONFIG_HOME= "$korvane" --headless --size 64x48 --ticks 2 --seed 1

# A program without its frame files ends at the set-up tick and names the first one.
mkdir "$tmp/alone"
cp "$korvane" "$tmp/alone/Korvane"
expect 1 1 "$tmp/alone/Korvane" --headless --size 64x48 --ticks 2 --seed 1
grep -q "KADR1.BMP" "$tmp/err" || fail "the missing frame file is not named: $(cat "$tmp/err")"

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
