#!/usr/bin/env bash
# A screen lock always wins over the show (swaylock, green). A lock that is already up: Korvane /s never
# shows anything over it, takes no picture of it, and ends by itself with one line saying why; the
# desktop comes back when the lock goes. The session as the README sets it up: swayidle starts the saver
# on idle (backgrounded, through skyrift) and the lock a little later; the show comes over the desktop,
# then the lock comes and the screen is the lock's alone, Korvane ends (skyrift gives 0), and a key goes
# to the lock. The last keyboard unplugged during the show is no lock: the show goes on. swaylock needs PAM only to unlock, which the test never does.
# Usage: wl_lock.sh KORVANE PROBE POINTER OUT (skyrift beside the folder of KORVANE)
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- wtype swayidle swaylock python3
SKYRIFT=$(realpath "$(dirname "$KORVANE")/../skyrift")
[ -x "$SKYRIFT" ] || fail "no skyrift beside $(dirname "$KORVANE")"

# green FILE: a shot of the whole layout; sets GREEN to the per mille of its rows that are wholly the
# lock's colour (0x00FF00).
green() {
  timeout 20 grim -t ppm "$1" 2>/dev/null || return 1
  GREEN=$(python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width, height = int(fields[1]), int(fields[2])
pixels, row, lock = data[at + 1:], width * 3, b"\x00\xff\x00" * width
print(sum(pixels[y * row:(y + 1) * row] == lock for y in range(height)) * 1000 // max(height, 1))
' "$1")
}
locked() { green "$WORK/lock.ppm" && [ "$GREEN" -ge 995 ]; }

start_sway 1024x768:desktop
# A lock keeps the keyboard from the show; a seat without one gives nothing to keep. A keyboard stays
# plugged in (a virtual one, asleep for the test's length; its key never comes).
wtype -s 600000 -k a 2>"$WORK/keyboard.err" &
KEYBOARD_PID=$!
at_exit 'kill "$KEYBOARD_PID" 2>/dev/null'

# The lock first, then the show.
swaylock -c 00ff00 >"$WORK/swaylock.log" 2>&1 &
LOCK_PID=$!
at_exit 'kill "$LOCK_PID" 2>/dev/null'
wait_for locked 100 || fail "swaylock did not cover the screen in 10 s ($GREEN per mille of the rows green)"
kill -0 "$KEYBOARD_PID" 2>/dev/null || fail "the virtual keyboard is gone: $(cat "$WORK/keyboard.err")"
start_korvane "${KORVANE_WAYLAND[@]}"
shots=0
while kill -0 "$KPID" 2>/dev/null; do
  green "$WORK/under.ppm" || fail "grim failed while the show started under the lock"
  shots=$((shots + 1))
  [ "$GREEN" -ge 995 ] || { cp "$WORK/under.ppm" "$OUT/wl_lock_under.ppm"; fail "something came over the lock ($GREEN per mille of the rows green)"; }
  [ "$shots" -le 100 ] || fail "Korvane did not end by itself under the lock"
done
wait_exit "$KPID" 10
[ "$EXIT_CODE" = 0 ] || fail "under the lock Korvane ended with exit code $EXIT_CODE"
grep -qx 'Korvane: another program holds the keyboard (a screen locker?): the show does not start over it' "$WORK/err" ||
  fail "under the lock Korvane did not say why it gave way"
[ "$(wc -l <"$WORK/err")" = 1 ] || fail "under the lock Korvane said more than one line"
echo "ok: under the lock Korvane ended by itself (exit code 0, one line) and the lock stayed whole in $shots shots"
kill "$LOCK_PID"
wait "$LOCK_PID" 2>/dev/null
wait_for 'desktop_shown "$WORK/after.png"' 50 ||
  fail "after the lock went the output does not show the plain desktop ($plain of $pixels pixels)"
echo "ok: the lock went and the plain desktop is back ($SECONDS s)"

# The keyboard unplugged during the show leaves the show too, but no other program has taken it: the show
# goes on, and the next keyboard's key ends it.
start_show
before=$(keyboards)
kill "$KEYBOARD_PID"
wait "$KEYBOARD_PID" 2>/dev/null
wait_for '[ "$(keyboards)" -lt "$before" ]' 50 || fail "sway still has the unplugged keyboard"
sleep 1  # a duration, not a wait: the unplugging has had its time to end the show, which it must not
kill -0 "$KPID" 2>/dev/null || fail "the keyboard unplugged ended the show"
key Escape
ended "a key after the keyboard was unplugged"
echo "ok: the keyboard unplugged during the show did not end it; a key did"
wtype -s 600000 -k a 2>"$WORK/keyboard.err" &
KEYBOARD_PID=$!

# The session: the saver on idle, the lock after it, as the README gives them (short timeouts). swaylock
# -f leaves its own process, which ends with sway at the end of the test.
: >"$WORK/skyrift.rc"
swayidle -w timeout 1 "('$SKYRIFT' /s 2>>'$WORK/skyrift.err'; echo \$? >>'$WORK/skyrift.rc') &" \
  timeout 10 'swaylock -f -c 00ff00' >"$WORK/swayidle.log" 2>&1 &
IDLE_PID=$!
at_exit 'kill "$IDLE_PID" 2>/dev/null'
wait_for 'shot "$OUT/wl_lock_show.png"; compare_output "$OUT/wl_lock_show.png" 0; [ $((lightened * 100)) -ge $((white_expected * 90)) ]' 90 ||
  fail "swayidle started no show over the desktop ($lightened of $white_expected white pixels lightened; skyrift: $(cat "$WORK/skyrift.err"))"
[ -s "$WORK/skyrift.rc" ] && fail "the show ended before the lock came: $(cat "$WORK/skyrift.err")"
echo "ok: swayidle started the show over the desktop"
wait_for locked 200 || fail "20 s on, the lock does not cover the screen ($GREEN per mille of the rows green)"
timeout 20 grim -t png "$OUT/wl_lock_over_show.png" 2>/dev/null
wait_for '[ -s "$WORK/skyrift.rc" ]' 50 || fail "Korvane did not end when the lock came"
[ "$(cat "$WORK/skyrift.rc")" = 0 ] || fail "skyrift ended with exit code $(cat "$WORK/skyrift.rc"): $(cat "$WORK/skyrift.err")"
echo "ok: the lock came over the show and won: the screen is the lock's, Korvane ended, skyrift gave 0"
key a
wait_for 'green "$WORK/typed.ppm" && [ "$GREEN" -lt 995 ]' 50 ||
  fail "a key typed on the lock did not reach it (no indicator: $GREEN per mille of the rows green)"
timeout 20 grim -t png "$OUT/wl_lock_typed.png" 2>/dev/null
echo "ok: a key went to the lock, which shows it ($GREEN per mille of the rows green) ($SECONDS s)"
