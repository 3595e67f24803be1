#!/usr/bin/env bash
# Where the compositor offers neither an overlay layer nor a screen copy (weston here; GNOME's mutter is
# alike): Korvane, started as a saver with WAYLAND_DISPLAY set and no --backend, shows the fight in a
# fullscreen window over black and says in one line why the desktop is not under it: no screen copy, and
# no desktop portal to ask instead (no session bus; then a session bus that has none). SIGTERM ends it with
# exit code 0 and weston's desktop is back. Usage: wl_weston.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- weston weston-screenshooter dbus-daemon

export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d /tmp/korvane-weston-run.XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
# --debug lets weston-screenshooter in.
weston --backend=headless-backend.so --socket=korvane-weston --width=1024 --height=768 --use-pixman \
  --idle-time=0 --debug >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
at_exit 'kill "$WESTON_PID" 2>/dev/null; wait "$WESTON_PID" 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"'
wait_for '[ -S "$XDG_RUNTIME_DIR/korvane-weston" ]' 100 || fail "weston made no socket: $(tail -n 3 "$WORK/weston.log")"
export WAYLAND_DISPLAY=korvane-weston

# weston_shot FILE: weston-screenshooter writes its shot into its working folder.
mkdir -p "$WORK/shots"
weston_shot() {
  rm -f "$WORK"/shots/*.png
  (cd "$WORK/shots" && weston-screenshooter >/dev/null 2>&1) && mv "$WORK"/shots/*.png "$1"
}

# weston's own desktop first (its shell takes a moment): hardly any black.
wait_for 'weston_shot "$OUT/wl_weston_desktop.png" && compare_shot "$OUT/wl_weston_desktop.png" black && [ $((same * 2)) -lt "$pixels" ]' 100 ||
  fail "weston shows no desktop of its own"

NO_DESKTOP="Korvane: the Wayland compositor lets no program read the desktop (no wlr screencopy) and the desktop portal"
# show_over_black REASON: Korvane as a saver; its first frame comes, and one line says why it is over black.
show_over_black() {
  start_korvane /s --seed 2026 --ships 12 --report-first-frame
  wait_for "grep -q 'first frame shown' '$WORK/err' || ! kill -0 $KPID 2>/dev/null" 150
  kill -0 "$KPID" 2>/dev/null || fail "Korvane ended before its first frame: $(head -n 2 "$WORK/err")"
  grep -qx "$NO_DESKTOP $1: the show runs over black" "$WORK/err" && [ "$(grep -vc 'first frame shown' "$WORK/err")" = 1 ] ||
    fail "Korvane did not say in one line why the show runs over black ($1): $(head -n 2 "$WORK/err")"
}

unset DBUS_SESSION_BUS_ADDRESS
show_over_black "could not be asked (no session bus)"
echo "ok: Korvane chose Wayland by itself and said why the show runs over black"

# Ships show up between the 2nd and the 251st tick: look again until some are there.
wait_for 'weston_shot "$OUT/wl_weston.png" && compare_shot "$OUT/wl_weston.png" black && [ "$foreign" -ge 300 ]' 80 ||
  fail "no fight over black on weston: $same of $pixels pixels black, ${foreign:-0} drawn"
[ $((same * 100)) -ge $((pixels * 85)) ] || fail "only $same of $pixels pixels are black: the window does not cover the output"
echo "ok: the fight over black covers the output ($same of $pixels pixels black, $foreign drawn)"

kill -TERM "$KPID"
wait_exit "$KPID" 50 || fail "SIGTERM did not end Korvane"
[ "$EXIT_CODE" = 0 ] || fail "after SIGTERM Korvane ended with exit code $EXIT_CODE"
wait_for 'weston_shot "$OUT/wl_weston_after.png" && compare_shot "$OUT/wl_weston_after.png" black && [ $((same * 2)) -lt "$pixels" ]' 30 ||
  fail "after the end weston's desktop is not back ($same of $pixels pixels black)"
echo "ok: SIGTERM ended Korvane with exit code 0 and weston's desktop is back ($SECONDS s)"

# A session bus that starts no services: no portal on it.
cat >"$WORK/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/> <allow eavesdrop="true"/> <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$WORK/bus.conf" --nofork >"$WORK/bus.log" 2>&1 &
BUS_PID=$!
at_exit 'kill "$BUS_PID" 2>/dev/null'
wait_for '[ -S "$XDG_RUNTIME_DIR/bus" ]' 50 || fail "the session bus did not start: $(cat "$WORK/bus.log")"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
show_over_black "is not on the session bus"
kill -TERM "$KPID"
wait_exit "$KPID" 50 || fail "SIGTERM did not end Korvane"
[ "$EXIT_CODE" = 0 ] || fail "after SIGTERM Korvane ended with exit code $EXIT_CODE"
echo "ok: with a session bus that has no desktop portal, the same in one line ($SECONDS s)"
