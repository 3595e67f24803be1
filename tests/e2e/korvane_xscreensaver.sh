#!/usr/bin/env bash
# Korvane as a hack of the real X screen-saver daemon: with "programs: <path>/Korvane --root" in the
# user's ~/.xscreensaver, "xscreensaver-command -activate" shows the desktop with ships on the saver
# window, and "-deactivate" ends Korvane. The daemon refuses to run hacks as root, so as root the test runs
# it as the unprivileged user korvtest (created when missing). Usage: korvane_xscreensaver.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
korvane_test "$1" "$2" "$3" -- Xvfb xscreensaver xscreensaver-command import xwininfo xprop ps

daemon_log() {
  echo "daemon log:" >&2
  tail -n 25 "$WORK/daemon.log" >&2
}

# The program and its frame files where any user may run them.
PROG_DIR=$WORK/prog
mkdir -p "$PROG_DIR"
cp "$KORVANE" "$(dirname "$KORVANE")"/*.BMP "$PROG_DIR"/ || fail "cannot copy Korvane and its frame files"
chmod -R a+rX "$PROG_DIR"
PROG=$PROG_DIR/Korvane

DHOME=$WORK/daemon-home
mkdir -p "$DHOME"
if [ "$(id -u)" = 0 ]; then
  need_tools setpriv useradd
  if ! id korvtest >/dev/null 2>&1; then
    # A system account without a home of its own, removed again when the test ends.
    useradd -M -r -s /usr/sbin/nologin korvtest || fail "cannot create the user korvtest"
    remove_user() {
      pkill -u korvtest 2>/dev/null
      wait_for '! pgrep -u korvtest >/dev/null' 50
      userdel korvtest 2>/dev/null
    }
    at_exit remove_user
  fi
  chown korvtest "$DHOME"
  USER_ID=$(id -u korvtest)
  # setpriv runs the daemon in this very process (no session process in between), so $! is the daemon.
  as_user() { setpriv --reuid=korvtest --regid=korvtest --init-groups -- "$@"; }
else
  USER_ID=$(id -u)
  as_user() { "$@"; }
fi

# One hack, no locking, no fading, and no blanking of its own accord.
cat >"$DHOME/.xscreensaver" <<CONF
mode: one
selected: 0
lock: False
timeout: 8:00:00
cycle: 0:00:00
fade: False
unfade: False
splash: False
dpmsEnabled: False
programs: "Korvane" $PROG --root \n
CONF
chmod a+r "$DHOME/.xscreensaver"

as_user env HOME="$DHOME" XDG_CONFIG_HOME="$DHOME/.config" DISPLAY="$DISPLAY" \
  xscreensaver -no-splash -verbose >"$WORK/daemon.log" 2>&1 &
DAEMON=$!
KPIDS+=("$DAEMON")
wait_for "xscreensaver-command -version >/dev/null 2>&1" 150 || { daemon_log; fail "the daemon did not start"; }
echo "ok: the daemon runs as user $USER_ID: $(xscreensaver-command -version 2>&1 | head -n 1)"

# The daemon's hacks among its descendants (found by the process, not by name: other copies may run).
daemon_hacks() {
  local pid
  for pid in $(descendants "$DAEMON"); do
    [ "$(readlink "/proc/$pid/exe")" = "$PROG" ] && echo "$pid"
  done
}
xscreensaver-command -activate >/dev/null || { daemon_log; fail "xscreensaver-command -activate"; }
hack=
wait_for 'hack=$(daemon_hacks | head -n 1); [ -n "$hack" ]' 150 || { daemon_log; fail "the daemon did not start Korvane"; }
KPIDS+=("$hack")
window=$(tr '\0' '\n' <"/proc/$hack/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
echo "ok: the daemon started Korvane (pid $hack) on window $window"
xprop -id "$window" _SCREENSAVER_SCREENSHOT | grep -q 'PIXMAP' &&
  echo "info: the window carries the desktop screenshot: $(xprop -id "$window" _SCREENSAVER_SCREENSHOT)"

wait_for 'import -window root "$OUT/xscreensaver.png" || fail "import"
  compare_shot "$OUT/xscreensaver.png" desktop
  [ "$foreign" -ge 300 ] && [ $((same * 100)) -ge $((pixels * 85)) ]' 300 5 || { daemon_log; fail "the saver does not show the desktop with ships ($same of $pixels pixels as the desktop, $foreign drawn)"; }
[ $((lightened * 100)) -ge $((white_expected * 90)) ] || fail "only $lightened of $white_expected white pixels lightened"
echo "ok: the saver window shows the desktop ($same of $pixels pixels) with ships ($foreign pixels of other colours)"

xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate"
wait_for "! kill -0 $hack 2>/dev/null" 100 || { daemon_log; fail "Korvane still runs after -deactivate"; }
left=$(daemon_hacks)
[ -z "$left" ] || fail "processes left behind: $left"
grep -iE 'Korvane.*(abnormal|crash|signal|status)' "$WORK/daemon.log" && { daemon_log; fail "the daemon saw Korvane fail"; }
echo "ok: -deactivate ended Korvane, nothing left behind"

wait_for "import -window root '$WORK/back.png' && compare_shot '$WORK/back.png' desktop && [ \"\$foreign\" = 0 ]" 100 ||
  fail "the desktop did not come back ($foreign pixels drawn over it)"
echo "ok: the desktop is back"

kill "$DAEMON"
wait_for "! kill -0 $DAEMON 2>/dev/null" 100 || fail "the daemon did not end"
wait "$DAEMON" 2>/dev/null
echo "ok: the daemon ended"
