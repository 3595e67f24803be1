#!/usr/bin/env bash
# Korvane "/s" among what an X session also runs. A screen locker always wins: i3lock started during the
# show has the screen and the keyboard at once and the show ends; a show started while the lock is up does
# not start; the keyboard's focus given to another window ends the show too. The README's xss-lock line: the show comes on idle, the lock after it and wins, and a sleep
# still locks (a stand-in login manager on a private system bus says the machine goes to sleep). A screen
# that changes size or turns during the show ends it rather than leave part of it uncovered.
# Usage: korvane_session.sh KORVANE PROBE OUT (skyrift beside Korvane's folder)
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
# Large enough for the nested X server of the last part to grow in.
korvane_test "$1" "$2" "$3" 1600x1200x24 -- Xvfb xdotool xwininfo import convert i3lock xrandr
SKYRIFT=$(realpath "$(dirname "$KORVANE")/../skyrift")
LOCK_COLOUR=00ff00

# The screen shows the lock's colour and nothing else.
screen_is_lock() {
  import -window root "$WORK/shot.png" 2>/dev/null &&
    [ "$(convert "$WORK/shot.png" -unique-colors -depth 8 txt:- | sed -n '2,$p' | grep -c .)" = 1 ] &&
    convert "$WORK/shot.png" -unique-colors -depth 8 txt:- | grep -qi "#$LOCK_COLOUR"
}
# The show is on the screen: the desktop's pure white is lightened.
show_on_screen() {
  import -window root "$WORK/shot.png" 2>/dev/null && compare_shot "$WORK/shot.png" desktop && [ "$lightened" -gt 0 ]
}
start_lock() {
  i3lock -n -c "$LOCK_COLOUR" 2>"$WORK/lock.err" &
  LOCK=$!
  KPIDS+=("$LOCK")
}
stop_lock() {
  kill "$LOCK" 2>/dev/null
  wait "$LOCK" 2>/dev/null
}

# 1. The lock comes during the show.
start_korvane /s --seed 7
wait_for korvane_has_keyboard 100 || fail "Korvane's window did not get the keyboard"
wait_for show_on_screen 50 || fail "the show is not on the screen"
start_lock
wait_exit "$KPID" 20 || fail "Korvane still runs 2 s after i3lock started"
[ "$EXIT_CODE" = 0 ] || fail "Korvane gave way to the lock with exit code $EXIT_CODE"
kill -0 "$LOCK" 2>/dev/null || fail "i3lock gave up: $(cat "$WORK/lock.err")"
"$PROBE" grab >/dev/null && fail "nobody holds the keyboard: the session is not locked"
wait_for screen_is_lock 30 || fail "the screen does not show the lock alone ($OUT/session_lock_over_show.png)"
cp "$WORK/shot.png" "$OUT/session_lock_over_show.png"
echo "ok: i3lock started during the show took keyboard and screen; Korvane ended with 0"

# 2. The show starts while the lock is up: nothing of it shows, it ends by itself and says why.
start_korvane /s --seed 7
wait_exit "$KPID" 50 || fail "Korvane started over the lock and still runs"
[ "$EXIT_CODE" = 0 ] || fail "Korvane under the lock ended with $EXIT_CODE"
grep -q "holds the keyboard" "$WORK/err" || fail "no word of the lock: $(cat "$WORK/err")"
xwininfo -root -children | grep -q "Quen's screen saver" && fail "Korvane left a window over the lock"
screen_is_lock || fail "the lock is not alone on the screen after Korvane's try"
stop_lock
echo "ok: under a lock Korvane did not start: $(head -n 1 "$WORK/err")"

# 2b. The keyboard's focus given to another window ends the show as well (once it stays there).
start_korvane /s --seed 7
wait_for korvane_has_keyboard 100 || fail "Korvane's window did not get the keyboard"
xdotool windowfocus "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" || fail "xdotool windowfocus"
wait_exit "$KPID" 30 || fail "Korvane still runs 3 s after the focus went to another window"
[ "$EXIT_CODE" = 0 ] || fail "Korvane gave the focus away with exit code $EXIT_CODE"
echo "ok: the focus given to another window ended the show with 0"

# 3. The README's xss-lock line, at seconds instead of minutes, on a private system bus whose login
# manager is a stand-in.
if command -v xss-lock >/dev/null && command -v dbus-daemon >/dev/null && /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  dbus-daemon --config-file=/usr/share/dbus-1/session.conf --address="unix:path=$WORK/system_bus" --nofork \
    --nopidfile >/dev/null 2>&1 &
  KPIDS+=($!)
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/system_bus
  wait_for "[ -S '$WORK/system_bus' ]" 50 || fail "the private system bus did not start"
  /usr/bin/python3 "$(dirname "$0")/login_manager_stand_in.py" "$WORK/login_ready" 2>"$WORK/login.err" &
  KPIDS+=($!)
  wait_for "[ -s '$WORK/login_ready' ]" 100 || fail "the stand-in login manager did not start: $(cat "$WORK/login.err")"
  xset s 1 3
  xss-lock -n "$SKYRIFT /s" -- i3lock -n -c "$LOCK_COLOUR" 2>"$WORK/xss.err" &
  XSS=$!
  KPIDS+=("$XSS")
  # skyrift is xss-lock's child, Korvane skyrift's.
  show_started() {
    SKY=$(pgrep -P "$XSS" -f skyrift | head -n 1) && [ -n "$SKY" ] &&
      KPID=$(pgrep -P "$SKY" | head -n 1) && [ -n "$KPID" ] && show_on_screen
  }
  wait_for show_started 150 || fail "xss-lock did not start the show on idle: $(cat "$WORK/xss.err")"
  cp "$WORK/shot.png" "$OUT/session_xss_show.png"
  echo "ok: after a second without input xss-lock started skyrift /s, and the show is on the screen"
  wait_for screen_is_lock 100 || fail "the lock did not come after the show ($OUT/session_xss_lock.png)"
  cp "$WORK/shot.png" "$OUT/session_xss_lock.png"
  wait_for "process_ended $KPID && process_ended $SKY" 20 || fail "the show outlived the lock"
  LOCK=$(pgrep -P "$XSS" i3lock | head -n 1)
  [ -n "$LOCK" ] || fail "xss-lock's i3lock is not running"
  echo "ok: the lock came after the show and won: the show ended, the screen shows the lock alone"

  # Unlocked (the locker ends), then the show comes again and the machine goes to sleep: the lock comes
  # at once.
  kill "$LOCK"
  wait_for "process_ended $LOCK" 50 || fail "i3lock did not end"
  xdotool mousemove 10 10 mousemove 20 20
  wait_for show_started 150 || fail "the show did not come again on idle"
  gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
    --method org.freedesktop.login1.Manager.Sleep >/dev/null || fail "the stand-in did not take Sleep"
  wait_for screen_is_lock 30 || fail "going to sleep during the show did not lock"
  wait_for "process_ended $KPID" 20 || fail "the show outlived the lock before sleep"
  cp "$WORK/shot.png" "$OUT/session_xss_sleep.png"
  echo "ok: going to sleep during the show locked the screen at once, and the show ended"
  pkill -P "$XSS" 2>/dev/null
  kill "$XSS"
  wait "$XSS" 2>/dev/null
  xset s off
else
  echo "info: xss-lock, dbus-daemon or python3-gi missing: the xss-lock line is not tried"
fi

# 4. The screen changes during the show, on a nested X server that RandR can resize and turn (Xvfb cannot).
if command -v Xephyr >/dev/null; then
  mkfifo "$WORK/nested_fd"
  Xephyr -displayfd 3 -screen 1024x768 -resizeable -nolisten tcp -noreset 3>"$WORK/nested_fd" 2>/dev/null &
  KPIDS+=($!)
  read -r -t 30 nested <"$WORK/nested_fd" || fail "Xephyr did not start"
  export DISPLAY=:$nested
  mkfifo "$WORK/nested_painted"
  "$PROBE" paint-root >"$WORK/nested_painted" &
  KPIDS+=($!)
  read -r -t 30 ready <"$WORK/nested_painted" && [ "$ready" = ready ] || fail "cannot paint the nested root window"
  for change in "-s 1600x1200:-s 1024x768:grown" "-o left:-o normal:turned"; do
    IFS=: read -r to back name <<<"$change"
    start_korvane /s --seed 7
    wait_for korvane_has_keyboard 100 || fail "$name: Korvane's window did not get the keyboard"
    # shellcheck disable=SC2086
    xrandr $to || fail "xrandr $to"
    wait_exit "$KPID" 30 || fail "the screen $name during the show, and Korvane still runs"
    [ "$EXIT_CODE" = 0 ] || fail "$name screen: Korvane ended with $EXIT_CODE"
    xwininfo -root -children | grep -q "Quen's screen saver" && fail "$name screen: Korvane's window is still there"
    import -window root "$OUT/session_screen_$name.png" || fail "import"
    # shellcheck disable=SC2086
    xrandr $back || fail "xrandr $back"
    echo "ok: the screen $name ($(xdpyinfo 2>/dev/null | sed -n 's/.*dimensions: *//p' | head -n 1) again now): the show ended with 0"
  done
else
  echo "info: Xephyr missing: the screen's changes are not tried"
fi
