#!/usr/bin/env bash
# Korvane when its compositor fails it. sway killed during the show: Korvane ends with exit code 1 and
# says it lost the connection. sway stopped (SIGSTOP) during the show, then Korvane sent SIGTERM: Korvane
# is gone all the same, waiting on no answer. A socket that takes the connection and never answers:
# Korvane gives up within a few seconds with one line saying so.
# Usage: wl_lost.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- python3

start_sway 1024x768:desktop
start_show
stop_sway KILL
wait_exit "$KPID" 50 || fail "Korvane did not end within 5 s of sway's death"
[ "$EXIT_CODE" = 1 ] || fail "after sway's death Korvane ended with exit code $EXIT_CODE, not 1"
grep -qx 'Korvane: lost the connection to the Wayland compositor' "$WORK/err" ||
  fail "after sway's death Korvane did not say it lost the connection"
[ "$(grep -c . "$WORK/err")" = 2 ] || fail "after sway's death Korvane said more than one line"  # and "first frame shown"
echo "ok: sway killed during the show: exit code 1 and one line ($SECONDS s)"

start_sway 1024x768:desktop
start_show
kill -STOP "$SWAY_PID"
kill -TERM "$KPID"
# Generous: the bound is what counts, not its size.
wait_exit "$KPID" 100 || fail "Korvane did not end within 10 s of SIGTERM while sway was stopped"
kill -CONT "$SWAY_PID"
echo "ok: sway stopped, SIGTERM ended Korvane all the same (exit code $EXIT_CODE, $SECONDS s)"
stop_sway

# A listener that takes every connection and never says a word.
mkdir -m 700 "$WORK/silent"
python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen()
print("ready", flush=True)
held = []
while True:
    held.append(s.accept()[0])
' "$WORK/silent/wayland-9" >"$WORK/silent.out" 2>&1 &
SILENT_PID=$!
at_exit 'kill "$SILENT_PID" 2>/dev/null'
wait_for 'grep -q ready "$WORK/silent.out"' 100 || fail "the silent listener did not start: $(cat "$WORK/silent.out")"
WAYLAND_DISPLAY=$WORK/silent/wayland-9 start_korvane "${KORVANE_WAYLAND[@]}"
wait_exit "$KPID" 100 || fail "Korvane still waits on a compositor that never answers after 10 s"
[ "$EXIT_CODE" != 0 ] || fail "Korvane ended with exit code 0 on a compositor that never answered"
grep -q "the Wayland compositor \"$WORK/silent/wayland-9\" did not answer within 2 s" "$WORK/err" ||
  fail "Korvane did not say that the compositor did not answer"
echo "ok: a compositor that never answers: Korvane gave up with exit code $EXIT_CODE: $(head -n 1 "$WORK/err")"
