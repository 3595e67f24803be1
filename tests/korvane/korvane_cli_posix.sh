#!/bin/sh
# The real program's command line: help and version, usage errors, the stored settings read once and
# replaced by options, the frame files found next to the program from any working folder, the errors
# that end a show, and no window system to show on.
# Usage: korvane_cli_posix.sh PATH/TO/Korvane
set -u
korvane=$1
tmp=$(mktemp -d)
trap 'umount "$tmp/full" 2>/dev/null; rm -rf "$tmp"' EXIT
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

# A full disk: the system's reason and the file are named, and no cut-off file is left. Pictures are
# written whole or not at all; of the numbered frames only whole ones stay.
full=$tmp/full
mkdir "$full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=32k tmpfs "$full" 2>/dev/null; then
  for out in "--trace $full/t.jsonl" "--frame-out $full/f.bmp" "--frame-out $full/f.png" \
    "--frames-dir $full/frames"; do
    # shellcheck disable=SC2086
    expect 1 1 "$korvane" --headless --size 640x480 --ticks 300 --seed 5 --ships 20 $out
    grep -q "^Korvane: cannot write \"$full/.*\": No space left on device$" "$tmp/err" ||
      fail "$out on a full disk: no file and reason: $(cat "$tmp/err")"
    for left in $(find "$full" -type f); do
      case $left in
        "$full"/frames/frame-*.png) tail -c 8 "$left" | grep -q IEND || fail "$out left a cut-off $left" ;;
        *) fail "$out on a full disk left $left ($(wc -c <"$left") bytes)" ;;
      esac
    done
    rm -rf "${full:?}"/* "$full"/.[!.]*
  done
  umount "$full"
else
  echo "skipped: a full file system (needs root to mount a small tmpfs)"
fi
# A device is written in place, never replaced: /dev/full refuses the first block.
expect 1 1 "$korvane" --headless --size 64x48 --ticks 50 --seed 1 --trace /dev/full
grep -q '^Korvane: cannot write "/dev/full": No space left on device$' "$tmp/err" ||
  fail "--trace /dev/full: $(cat "$tmp/err")"
[ -c /dev/full ] || fail "/dev/full is no longer the device"

# Memory that runs out for the screen says what could not be had, without the library's words.
if ! ldd "$korvane" 2>/dev/null | grep -q libasan; then
  expect 1 1 prlimit --as=1073741824 "$korvane" --headless --size 16384x16384 --ticks 1 --seed 1
  grep -q '^Korvane: not enough memory: the layers of a 16384 x 16384 screen need 2048 MiB$' "$tmp/err" ||
    fail "out of memory: $(cat "$tmp/err")"
fi

# A name that is only an extension is refused before the show.
"$korvane" --headless --ticks 100000 --frame-out .png >"$tmp/out" 2>"$tmp/err"
[ $? -eq 2 ] && head -n 1 "$tmp/err" | grep -q -- "--frame-out needs a name ending in .png or .bmp" ||
  fail "--frame-out .png: $(head -n 1 "$tmp/err")"
[ ! -e .png ] || fail "--frame-out .png wrote .png"

# No window system to show on: one line that names both, whichever way each failed; exit code 1.
if grep -q 'Wayland' "$korvane" 2>/dev/null; then
  for x in "" ":99999"; do
    expect 1 1 env WAYLAND_DISPLAY="$tmp/no-compositor" DISPLAY="$x" "$korvane" /s
    grep -q "Wayland compositor.*, and .*X display" "$tmp/err" ||
      fail "WAYLAND_DISPLAY and DISPLAY=\"$x\" both unusable: $(cat "$tmp/err")"
  done
fi

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
