#!/usr/bin/env bash
# The installed pair on a private X server: "/s" through the link bin/skyrift starts Korvane "/s" from
# libexec/skyrift/Skyrift/ (its window appears) and a key press ends both programs; with Korvane's file
# missing Skyrift says so after its pause and ends with 1; a Korvane that fails makes Skyrift end with its
# code; neither "/s" nor a command that does nothing makes the settings folder.
# Usage: skyrift_saver.sh BUILD_DIR
set -uo pipefail
BUILD=$1
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/skyrift_common.sh"
need_tools Xvfb xdotool xwininfo cmake pgrep
quiet_gtk
private_settings
at_exit 'rm -rf "$WORK"'

prefix=$WORK/prefix
cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 || fail "cmake --install: $(tail -n 5 "$WORK/install.log")"
home=$prefix/libexec/skyrift
[ -x "$home/skyrift" ] && [ ! -L "$home/skyrift" ] || fail "the installation has no libexec/skyrift/skyrift"
[ -x "$home/Skyrift/Korvane" ] || fail "the installation has no Skyrift/Korvane beside libexec/skyrift/skyrift"
for frame in KADR{1..10}.BMP CRATER{1..4}.BMP; do
  [ -f "$home/Skyrift/$frame" ] || fail "the installation has no Skyrift/$frame beside Korvane"
done
[ "$(readlink "$prefix/bin/skyrift")" = ../libexec/skyrift/skyrift ] ||
  fail "bin/skyrift is not the relative link to libexec/skyrift/skyrift: $(ls -l "$prefix/bin/skyrift")"
[ -d "$prefix/bin/Skyrift" ] && fail "the installation still has a folder bin/Skyrift"
echo "ok: installed libexec/skyrift/skyrift, Skyrift/Korvane and its frame files, bin/skyrift a link"

start_xvfb 800x600x24 || fail "no X server"

# Started through a link to the link bin/skyrift, from another folder and under another name: Korvane
# is found beside Skyrift's own file, links resolved, all the same.
mkdir -p "$WORK/elsewhere"
ln -s "$prefix/bin/skyrift" "$WORK/elsewhere/skyrift"
(cd / && exec -a not-skyrift "$WORK/elsewhere/skyrift" /S) >"$WORK/out" 2>"$WORK/err" &
SKY=$!
korvane=
wait_for 'korvane=$(pgrep -P "$SKY" | head -n 1); [ -n "$korvane" ]' 100 || fail "Skyrift did not start Korvane"
[ "$(readlink "/proc/$korvane/exe")" = "$(readlink -f "$home/Skyrift/Korvane")" ] ||
  fail "Skyrift started $(readlink "/proc/$korvane/exe")"
[ "$(readlink "/proc/$korvane/cwd")" = "$(readlink -f "$home/Skyrift")" ] ||
  fail "Korvane runs in $(readlink "/proc/$korvane/cwd")"
[ "$(tr '\0' '\n' <"/proc/$korvane/cmdline" | tail -n +2)" = /s ] ||
  fail "Korvane got the arguments: $(tr '\0' ' ' <"/proc/$korvane/cmdline")"
echo "ok: Korvane started in $(readlink "/proc/$korvane/cwd") with the single argument /s"

wait_for 'window=$(visible_windows | head -n 1); [ -n "$window" ]' 150 || fail "Korvane's window did not appear"
echo "ok: Korvane's window $window appeared: $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' ')"

# What Skyrift spends while it waits (seen, not judged: the machine is shared).
ticks() { awk '{print $14 + $15}' "/proc/$SKY/stat"; }
before=$(ticks)
sleep 2  # a duration: the time over which the use is measured
echo "info: Skyrift used $(($(ticks) - before)) clock ticks of processor time in 2 s of waiting"

xdotool mousemove 400 300 >/dev/null 2>&1
xdotool windowfocus "$window" >/dev/null 2>&1
xdotool key space || fail "xdotool key"
wait_exit "$SKY" 150 || fail "Skyrift did not end after a key press in Korvane"
[ "$EXIT_CODE" = 0 ] || fail "Skyrift ended with $EXIT_CODE"
process_ended "$korvane" || fail "Korvane still runs after Skyrift ended"
echo "ok: a key press ended Korvane and Skyrift"

# Korvane's file missing: nothing shown, the end after the pause with one line naming the file, exit code 1.
mkdir -p "$WORK/lone/Skyrift"
cp "$prefix/bin/skyrift" "$WORK/lone/skyrift"
rm -rf "$XDG_CONFIG_HOME"
start=$(date +%s%N)
"$WORK/lone/skyrift" /s >"$WORK/out" 2>"$WORK/err"
rc=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$rc" = 1 ] || fail "without Korvane Skyrift ended with $rc"
[ ! -s "$WORK/out" ] || fail "without Korvane Skyrift wrote to its output: $(cat "$WORK/out")"
[ "$(wc -l <"$WORK/err")" = 1 ] && grep -q "^skyrift: cannot start $WORK/lone/Skyrift/Korvane: " "$WORK/err" ||
  fail "without Korvane Skyrift said: $(cat "$WORK/err")"
[ "$elapsed" -ge 900 ] || fail "without Korvane Skyrift ended after $elapsed ms, before its pause"
[ -z "$(visible_windows)" ] || fail "a window was left on the screen"
[ ! -e "$XDG_CONFIG_HOME" ] || fail "the /s run made $(find "$XDG_CONFIG_HOME")"
echo "ok: without Korvane Skyrift said \"$(cat "$WORK/err")\" after $elapsed ms and ended with 1"

# A Korvane that fails at once (here: no display) makes Skyrift end with its code; its message is its own.
DISPLAY=:99999 "$prefix/bin/skyrift" /s >"$WORK/out" 2>"$WORK/err"
rc=$?
[ "$rc" = 1 ] || fail "with a Korvane that failed Skyrift ended with $rc: $(cat "$WORK/err")"
grep -q '^Korvane: ' "$WORK/err" || fail "Korvane said nothing of its failure: $(cat "$WORK/err")"
grep -q '^skyrift: ' "$WORK/err" && fail "Skyrift added to Korvane's report: $(cat "$WORK/err")"
echo "ok: a Korvane that failed (\"$(head -n 1 "$WORK/err")\") made Skyrift end with 1"

# A command that does nothing ends at once and makes nothing on the disk.
rm -rf "$XDG_CONFIG_HOME"
"$prefix/bin/skyrift" /p 1234 >"$WORK/out" 2>"$WORK/err" || fail "/p 1234 ended with $?"
[ ! -s "$WORK/out" ] && [ ! -s "$WORK/err" ] || fail "/p 1234 said: $(cat "$WORK/out" "$WORK/err")"
[ ! -e "$XDG_CONFIG_HOME" ] || fail "the /p run made $(find "$XDG_CONFIG_HOME")"
echo "ok: /p 1234 does nothing and makes nothing"

# Without a home the settings read as missing: /p and /s work all the same.
env -u HOME -u XDG_CONFIG_HOME "$prefix/bin/skyrift" /p 1234 >"$WORK/out" 2>"$WORK/err" ||
  fail "/p 1234 without a home ended with $?: $(cat "$WORK/err")"
env -u HOME -u XDG_CONFIG_HOME "$prefix/bin/skyrift" /s >"$WORK/out" 2>"$WORK/err" &
SKY=$!
wait_for 'window=$(visible_windows | head -n 1); [ -n "$window" ]' 150 ||
  fail "without a home Korvane's window did not appear: $(cat "$WORK/err")"
xdotool key space || fail "xdotool key"
wait_exit "$SKY" 150 || fail "Skyrift without a home did not end after a key press"
[ "$EXIT_CODE" = 0 ] || fail "Skyrift without a home ended with $EXIT_CODE: $(cat "$WORK/err")"
echo "ok: without HOME and XDG_CONFIG_HOME /p 1234 and /s work"

# start_show: skyrift /s in the background (SKY), until its Korvane (korvane) shows its window.
start_show() {
  "$prefix/bin/skyrift" /s >"$WORK/out" 2>"$WORK/err" &
  SKY=$!
  wait_for 'korvane=$(pgrep -P "$SKY" | head -n 1); [ -n "$korvane" ] && [ -n "$(visible_windows)" ]' 150 ||
    fail "Skyrift's show did not appear: $(cat "$WORK/err")"
}

# The show lives no longer than its launcher: skyrift killed outright (no chance to say anything) takes
# Korvane with it, and the screen comes back.
start_show
kill -KILL "$SKY"
wait "$SKY" 2>/dev/null
wait_for "process_ended $korvane" 20 || fail "Korvane still runs 2 s after its launcher was killed"
wait_for '[ -z "$(visible_windows)" ]' 20 || fail "the show's window stayed after its launcher was killed"
echo "ok: killing skyrift ended its Korvane and gave the screen back"

# A Korvane that a signal ends is named, and Skyrift does not end with success. (SIGABRT: the sanitizers'
# build catches SIGSEGV and reports it as an exit of its own.)
start_show
kill -ABRT "$korvane"
wait_exit "$SKY" 50 || fail "Skyrift did not end after its Korvane crashed"
[ "$EXIT_CODE" = 134 ] || fail "after Korvane's crash Skyrift ended with $EXIT_CODE"
grep -qx 'skyrift: Korvane ended by signal 6 (Aborted)' "$WORK/err" ||
  fail "Skyrift did not name the crash: $(cat "$WORK/err")"
echo "ok: a crashed Korvane is named (\"$(cat "$WORK/err")\") and Skyrift ends with 134"
