#!/usr/bin/env bash
# How long Korvane takes to end when the real X screen-saver daemon ends it: the daemon runs
# "Korvane --root" in its window, and "xscreensaver-command -deactivate" makes it send SIGTERM. strace,
# attached to the hack, stamps the signal's arrival and the end of the process (the tracer hears of it
# once the process has let go of its memory); the difference is printed for each round. Usage: bench/daemon_sigterm.sh BUILD_DIR [WxH] [ROUNDS]   (BUILD_DIR of the test build)
set -uo pipefail
BUILD=$(realpath "$1") SIZE=${2:-1920x1080} ROUNDS=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/lib.sh"
ensure_packages strace xscreensaver
source "$here/korvane_bench.sh"
OUT=$(mktemp -d /tmp/korvane-sigterm.XXXXXX)
need_tools Xvfb xscreensaver xscreensaver-command strace setpriv useradd pgrep
[ "$(id -u)" = 0 ] || { echo "run as root: the daemon runs as its own user, and strace attaches to it" >&2; exit 1; }
korvane_setup "${SIZE}x24"
at_exit "rm -rf '$OUT'"

PROG_DIR=$WORK/prog
mkdir -p "$PROG_DIR"
cp "$KORVANE" "$(dirname "$KORVANE")"/*.BMP "$PROG_DIR"/ && chmod -R a+rX "$PROG_DIR" || fail "cannot copy Korvane"
PROG=$PROG_DIR/Korvane
# The daemon refuses to run hacks as root.
if ! id korvtest >/dev/null 2>&1; then
  useradd -M -r -s /usr/sbin/nologin korvtest || fail "cannot create the user korvtest"
  at_exit "pkill -u korvtest; sleep 0.2; userdel korvtest"
fi
DHOME=$WORK/daemon-home
mkdir -p "$DHOME" && chown korvtest "$DHOME"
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
setpriv --reuid=korvtest --regid=korvtest --init-groups -- env HOME="$DHOME" DISPLAY="$DISPLAY" \
  xscreensaver -no-splash >"$WORK/daemon.log" 2>&1 &
KPIDS+=($!)
wait_for "xscreensaver-command -version >/dev/null 2>&1" 150 || fail "the daemon did not start"

seconds() { awk -F: '{ printf "%.6f", $1 * 3600 + $2 * 60 + $3 }' <<<"$1"; }
echo "SIGTERM to the end of Korvane at $SIZE under $(xscreensaver-command -version 2>&1 | head -n 1), load $(cut -d' ' -f1-3 /proc/loadavg):"
for round in $(seq "$ROUNDS"); do
  xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate"
  hack=
  wait_for "hack=\$(pgrep -u korvtest -f -- '$PROG --root' | head -n 1); [ -n \"\$hack\" ]" 150 ||
    fail "the daemon did not start Korvane"
  sleep 3  # well into the show
  strace -tt -e trace=none -p "$hack" -o "$WORK/strace.$round" 2>/dev/null &
  tracer=$!
  sleep 1
  xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate"
  wait_for "! kill -0 $hack 2>/dev/null" 100 || fail "Korvane still runs after -deactivate"
  wait "$tracer"
  got=$(sed -n 's/^\([0-9:.]*\) --- SIGTERM.*/\1/p' "$WORK/strace.$round" | head -n 1)
  ended=$(sed -n 's/^\([0-9:.]*\) +++ .*/\1/p' "$WORK/strace.$round" | tail -n 1)
  [ -n "$got" ] && [ -n "$ended" ] || { cat "$WORK/strace.$round" >&2; fail "round $round: no SIGTERM or end traced"; }
  printf '  round %d: %.1f ms (%s)\n' "$round" "$(awk "BEGIN { printf \"%.3f\", ($(seconds "$ended") - $(seconds "$got")) * 1000 }")" \
    "$(sed -n 's/^[0-9:.]* +++ \(.*\) +++/\1/p' "$WORK/strace.$round")"
  sleep 1
done
