#!/usr/bin/env bash
# Korvane on GNOME, whose compositor copies no output for a client: the desktop comes through the desktop
# portal's Screenshot. On a headless gnome-shell with a known wallpaper, each case runs Korvane as a saver
# and reads the screen back through the same portal:
#  - access stored as allowed: the fight over the wallpaper (pure white lightened), no line on standard
#    error, the portal's file removed from the home folder; a key, or where the key reaches no window of
#    Korvane's the pointer (both through mutter's remote desktop), ends it with exit code 0 and the
#    wallpaper is back;
#  - access stored as denied, and no access stored (the portal's dialog waits for a click that never
#    comes): within a few seconds the fight over black, and one line saying why; the pointer ends it (once
#    a key has answered the dialog, which stays).
# gnome-shell will not run as root: as root the test runs the session as the user korvportal (created
# when missing). Usage: wl_gnome.sh KORVANE PROBE POINTER OUT
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)

# The session's stages run this very script again, as the session's user, in a clean environment.
if [ "${1:-}" = --system-bus ] || [ "${1:-}" = --desktop ]; then
  STAGE=$1
  shift
else
  STAGE=outer
fi
KORVANE=$1 PROBE=$2 OUT=$4
source "$HERE/korvane_common.sh"

# ----- outer: as the caller, the user and the folders
if [ "$STAGE" = outer ]; then
  need_tools gnome-shell dbus-daemon dbus-run-session dbus-update-activation-environment gsettings gdbus setpriv
  # /usr/local/bin/convert may be another program's.
  for tool in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome /usr/bin/python3 /usr/bin/convert; do
    [ -x "$tool" ] || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null || { echo "SKIP: python3-gi is not installed"; exit 77; }
  KORVANE=$(realpath "$KORVANE") PROBE=$(realpath "$PROBE") OUT=$(realpath -m "$OUT")
  private_folder korvane-gnome
  # The program, its frame files, the probe and this script where the session's user reaches them.
  mkdir -p "$WORK/prog" "$WORK/session-home" "$WORK/run" "$WORK/results"
  cp "$KORVANE" "$(dirname "$KORVANE")"/*.BMP "$PROBE" "$HERE"/wl_gnome.sh "$HERE"/portal_tool.py \
    "$HERE"/korvane_common.sh "$HERE"/lib.sh "$WORK/prog/" || fail "cannot copy the programs"
  # The wallpaper: the probe's desktop picture, exactly the screen's size.
  "$PROBE" picture desktop 1280 720 0 0 1280 720 "$WORK/prog/wallpaper.png" || fail "cannot write the wallpaper"
  chmod -R a+rX "$WORK/prog"
  chmod 700 "$WORK/run"
  AS_USER=()
  if [ "$(id -u)" = 0 ]; then
    need_tools useradd
    if ! id korvportal >/dev/null 2>&1; then
      # A system account without a home of its own, removed again when the test ends.
      useradd -M -r -s /usr/sbin/nologin korvportal || fail "cannot create the user korvportal"
      at_exit 'userdel korvportal 2>/dev/null'
    fi
    chown korvportal: "$WORK/session-home" "$WORK/run" "$WORK/results"
    AS_USER=(setpriv --reuid=korvportal --regid=korvportal --init-groups --)
  fi
  SESSION_USER=$(id -un)
  [ ${#AS_USER[@]} -gt 0 ] && SESSION_USER=korvportal
  # Whatever the session leaves running (the buses' services) is ended by its process id.
  sweep_session() {
    local pids
    [ -n "${SESSION_PID:-}" ] || return 0
    pids=$(descendants "$SESSION_PID")
    # shellcheck disable=SC2086
    [ -n "$pids" ] && kill $pids 2>/dev/null
    kill "$SESSION_PID" 2>/dev/null
    SESSION_PID=
  }
  at_exit sweep_session
  started=$SECONDS
  "${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK/session-home" USER="$SESSION_USER" LOGNAME="$SESSION_USER" \
    XDG_RUNTIME_DIR="$WORK/run" WORK="$WORK" RESULTS="$WORK/results" \
    bash "$WORK/prog/wl_gnome.sh" --system-bus "$WORK/prog/Korvane" "$WORK/prog/korvane_probe" - "$WORK/results" &
  SESSION_PID=$!
  wait "$SESSION_PID"
  code=$?
  SESSION_PID=
  cp "$WORK"/results/*.png "$OUT/" 2>/dev/null
  echo "(the session took $((SECONDS - started)) s)"
  exit "$code"
fi

# ----- system bus: a private one (gnome-shell asks it for the seat's devices and finds none, harmlessly),
# then the session's bus
if [ "$STAGE" = --system-bus ]; then
  cat >"$XDG_RUNTIME_DIR/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/> <allow own="*"/>
    <allow send_type="method_call"/> <allow send_type="signal"/>
    <allow send_type="method_return"/> <allow send_type="error"/>
    <allow receive_type="method_call"/> <allow receive_type="signal"/>
    <allow receive_type="method_return"/> <allow receive_type="error"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$XDG_RUNTIME_DIR/system-bus.conf" --nofork >"$RESULTS/system-bus.log" 2>&1 &
  SYSTEM_BUS=$!
  trap 'kill $SYSTEM_BUS 2>/dev/null' EXIT
  wait_for '[ -S "$XDG_RUNTIME_DIR/system_bus_socket" ]' 50 || fail "the private system bus did not start"
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/system_bus_socket
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
  # The services the bus starts talk on its standard error: into a log; the test's own lines on fd 3.
  dbus-run-session -- bash "$0" --desktop "$@" 3>&2 2>"$RESULTS/services.log"
  exit $?
fi

# ----- desktop: gnome-shell, the portal, Korvane
exec 2>&3 3>&-
WORK=$RESULTS  # fail shows the end of $WORK/err: Korvane's standard error
PROG=$(dirname "$0")
TOOL=(/usr/bin/python3 "$PROG/portal_tool.py")
SHELL_LOG=$RESULTS/gnome-shell.log
KPIDS=()
# Korvane, gnome-shell and what they and the session's bus started, by their process ids, before the bus
# goes (its services would outlive it).
end_session() {
  local bus pids
  bus=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "dbus-daemon" { print $1 }')
  pids="${KPIDS[*]} $(descendants "${SHELL_PID:-0}") ${SHELL_PID:-} $(descendants "${bus:-0}")"
  # shellcheck disable=SC2086
  kill $pids 2>/dev/null
  [ -n "${SHELL_PID:-}" ] && wait "$SHELL_PID" 2>/dev/null
}
at_exit end_session

gsettings set org.gnome.desktop.background picture-uri "file://$PROG/wallpaper.png" &&
  gsettings set org.gnome.desktop.background picture-uri-dark "file://$PROG/wallpaper.png" &&
  gsettings set org.gnome.desktop.background picture-options stretched &&
  # The notice that the screen lock needs the display manager would stay over the desktop.
  gsettings set org.gnome.desktop.notifications show-banners false || fail "cannot set the wallpaper"
gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x720 >"$SHELL_LOG" 2>&1 &
SHELL_PID=$!
shell_up() { gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Get org.gnome.Shell ShellVersion >/dev/null 2>&1; }
wait_for 'shell_up || ! kill -0 $SHELL_PID 2>/dev/null' 300
shell_up || { tail -n 20 "$SHELL_LOG" >&2; fail "gnome-shell did not come up in 30 s"; }
socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name "wayland-*" -printf "%f\n" | head -n 1)
[ -n "$socket" ] || fail "gnome-shell made no Wayland socket"
export WAYLAND_DISPLAY=$socket
# The portal's GNOME side is started by the bus: it must find the compositor.
dbus-update-activation-environment WAYLAND_DISPLAY="$socket" XDG_CURRENT_DESKTOP=GNOME || fail "cannot pass the display to the bus"
echo "ok: gnome-shell $(gnome-shell --version | awk '{print $3}') on $socket after $SECONDS s"

"${TOOL[@]}" allow || fail "cannot store the access to screenshots"
# read_back FILE: the screen through the portal (access allowed).
read_back() { "${TOOL[@]}" shot "$1" >"$RESULTS/tool.out" 2>&1 || fail "no screenshot through the portal: $(cat "$RESULTS/tool.out")"; }
# compare_below_bar SHOT PICTURE: compare_shot of SHOT without the top bar's strip, which shows over the
# desktop, against the same part of PICTURE.
compare_below_bar() {
  /usr/bin/convert "$1" -crop 1280x680+0+40 +repage "$RESULTS/cropped.png" || fail "cannot crop $1"
  compare_shot "$RESULTS/cropped.png" "$2" 0 40 1280 720
}
# A new session opens with the overview: left until the plain wallpaper shows (each look takes a moment).
desktop_shown() {
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Set \
    org.gnome.Shell OverviewActive '<false>' >/dev/null
  read_back "$1"
  compare_below_bar "$1" desktop
  [ $((plain * 100)) -ge $((pixels * 98)) ]
}
wait_for 'desktop_shown "$RESULTS/desktop.png"' 30 ||
  fail "the screen does not show the wallpaper ($plain of $pixels pixels)"
echo "ok: the screen read back through the portal shows the wallpaper ($plain of $pixels pixels below the top bar)"
leftovers() { find "$HOME" -xdev -name '*.png' | wc -l; }
[ "$(leftovers)" = 0 ] || fail "the test's own screenshots were left in the home folder: $(find "$HOME" -name '*.png')"

# start_show: Korvane as a saver; returns when its first frame is on the screen, after at most 15 s.
start_show() {
  mkdir -p "$RESULTS/cwd"
  (cd "$RESULTS/cwd" && exec "$KORVANE" /s --seed 2026 --ships 12 --report-first-frame) >"$RESULTS/out" 2>"$RESULTS/err" &
  KPID=$!
  KPIDS+=("$KPID")
  wait_for "grep -q 'first frame shown' '$RESULTS/err' || ! kill -0 $KPID 2>/dev/null" 150
  kill -0 "$KPID" 2>/dev/null || fail "Korvane ended before its first frame"
  grep -q 'first frame shown' "$RESULTS/err" || fail "Korvane showed no first frame in 15 s"
}
# fight_shown PICTURE NAME: the screen, read back until ships show, is mostly PICTURE (lightened).
fight_shown() {
  local attempt
  for attempt in $(seq 12); do
    read_back "$RESULTS/$2.png"
    compare_below_bar "$RESULTS/$2.png" "$1"
    [ "$foreign" -ge 300 ] && break
    sleep 0.5
  done
  [ "$foreign" -ge 300 ] || fail "no ships over the $1 picture after $attempt screenshots ($foreign pixels drawn)"
  [ $((same * 100)) -ge $((pixels * 85)) ] || fail "only $same of $pixels pixels show the $1 picture"
  echo "ok: screenshot $attempt: $same of $pixels pixels show the $1 picture, $foreign drawn over it"
}

# --- access allowed: the fight over the wallpaper
start_show
echo "ok: the first frame was shown $(grep -m1 'first frame shown' "$RESULTS/err")"
! grep -v 'first frame shown' "$RESULTS/err" | grep -q . || fail "Korvane said more than its first frame: $(head -n 3 "$RESULTS/err")"
fight_shown desktop gnome_fight
[ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
  fail "only $lightened of $white_expected pure white pixels became 0xE0E0E0: the background is not the desktop Korvane read"
[ "$(leftovers)" = 0 ] || fail "the portal's picture was left in the home folder: $(find "$HOME" -name '*.png')"
echo "ok: $lightened of $white_expected white pixels lightened; nothing left in the home folder"
"${TOOL[@]}" key 1 >"$RESULTS/tool.out" 2>&1 || fail "no key through mutter's remote desktop: $(cat "$RESULTS/tool.out")"
if wait_exit "$KPID" 30; then
  how="a key"
else
  echo "(the key did not end Korvane)"
  "${TOOL[@]}" move >"$RESULTS/tool.out" 2>&1 || fail "no pointer through mutter's remote desktop: $(cat "$RESULTS/tool.out")"
  wait_exit "$KPID" 30 || fail "neither a key nor the pointer ended Korvane"
  how="the pointer"
fi
[ "$EXIT_CODE" = 0 ] || fail "after $how Korvane ended with exit code $EXIT_CODE"
wait_for 'desktop_shown "$RESULTS/after.png"' 20 ||
  fail "after $how the screen does not show the wallpaper again ($plain of $pixels pixels)"
echo "ok: $how ended Korvane with exit code 0 and the wallpaper is back"

# --- access denied, or asked for with nobody to answer: over black, within a few seconds, one line
for access in deny forget; do
  case $access in
    deny) what="access denied" why="refused the screenshot" ;;
    forget) what="no access stored" why="gave no screenshot within 2 s" ;;
  esac
  "${TOOL[@]}" "$access" || fail "cannot store: $what"
  started=$SECONDS
  start_show
  took=$((SECONDS - started))
  # The whole start, gnome-shell's placing of the window included; the portal is given 2 s of it.
  [ "$took" -le 6 ] || fail "with $what the first frame took $took s"
  lines=$(grep -vc 'first frame shown' "$RESULTS/err")
  grep -qx "Korvane: the Wayland compositor lets no program read the desktop (no wlr screencopy) and the desktop portal $why: the show runs over black" "$RESULTS/err" &&
    [ "$lines" = 1 ] || fail "with $what Korvane did not say in one line why it runs over black: $(head -n 3 "$RESULTS/err")"
  echo "ok: $what: first frame after $took s, $(grep -v 'first frame shown' "$RESULTS/err")"
  if [ "$access" = forget ]; then
    # The portal's question stays up after Korvane gave up on it, over the show and holding the keyboard
    # and the pointer: a key answers it (a denial).
    "${TOOL[@]}" key 1 >"$RESULTS/tool.out" 2>&1 || fail "no key through mutter's remote desktop: $(cat "$RESULTS/tool.out")"
  fi
  "${TOOL[@]}" allow || fail "cannot store the access to screenshots"
  fight_shown black "gnome_$access"
  "${TOOL[@]}" move >"$RESULTS/tool.out" 2>&1 || fail "no pointer through mutter's remote desktop: $(cat "$RESULTS/tool.out")"
  wait_exit "$KPID" 30 || fail "the pointer did not end Korvane"
  [ "$EXIT_CODE" = 0 ] || fail "after the pointer Korvane ended with exit code $EXIT_CODE"
done
echo "ok: the GNOME session's part took $SECONDS s"
