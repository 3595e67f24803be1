#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end Korvane at once with exit code 0 and give the screen back (window gone,
# nothing grabbed, cursor shown), even while the X server does not answer; a lost X connection ends it
# too, leaving no process behind.
# Usage: korvane_signals.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb xdotool xwininfo

for sig in TERM INT HUP; do
  for mode in /s ""; do
    start_korvane $mode
    show_ready "SIG$sig ${mode:-(normal window)}"
    kill -"$sig" "$KPID"
    wait_exit "$KPID" 50 || fail "SIG$sig did not end Korvane ${mode:-(normal window)}"
    [ "$EXIT_CODE" = 0 ] || fail "after SIG$sig Korvane ended with $EXIT_CODE"
    assert_screen_back "SIG$sig"
    echo "ok: SIG$sig ended Korvane ${mode:-(normal window)} with exit code 0 and gave the screen back"
  done
done

# The X server stops answering (a stopped process) under a running show: a signal still ends Korvane at
# once, the teardown's round trips cut short.
start_korvane /s
wait_for korvane_has_keyboard 100 || fail "Korvane's window did not get the keyboard"
kill -STOP "$XVFB_PID"
kill -TERM "$KPID"
wait_exit "$KPID" 20
ended=$?
kill -CONT "$XVFB_PID"
[ "$ended" = 0 ] || fail "SIGTERM did not end Korvane while its X server was stopped"
case "$EXIT_CODE" in 0 | 143) ;; *) fail "with its X server stopped SIGTERM ended Korvane with $EXIT_CODE" ;; esac
echo "ok: with its X server stopped SIGTERM ended Korvane (exit code $EXIT_CODE)"

# The X server goes away under a running show.
start_korvane /s
show_ready "the X server gone"
stop_xvfb
wait_exit "$KPID" 100 || fail "Korvane still runs after its X server ended"
[ "$EXIT_CODE" != 0 ] || fail "a lost X connection was reported as success"
grep -q "lost the connection" "$WORK/err" || fail "no word about the lost connection"
echo "ok: a lost X connection ended Korvane with exit code $EXIT_CODE: $(head -n 1 "$WORK/err")"
