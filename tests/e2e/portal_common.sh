# Shared by Korvane's end-to-end tests on a desktop whose compositor copies no output for a client
# (GNOME, KDE), where the desktop comes through the desktop portal. A test begins
#   set -uo pipefail
#   source "$(dirname "$0")/portal_common.sh"
#   portal_session NAME DESKTOP "$@" -- TOOL... [-- FILE...]
# and goes on with the desktop's part. The caller's run (root in CI: the desktops will not run as root)
# makes the user korvNAME when missing, a private folder with the program, the probe, the wallpaper (the
# probe's desktop picture, 1280 x 720) and the FILEs beside this file; then runs the test again as that
# user in a clean environment, on a private system bus and a session bus of its own
# (XDG_CURRENT_DESKTOP=DESKTOP), and exits with that run's exit code. Only that run returns from
# portal_session, with KORVANE, PROBE, PROG (the private folder), RESULTS (the pictures, copied to OUT
# at the end) and TOOL (portal_tool.py) set. Programs listed in PORTAL_PROGRAMS (set before
# portal_session) are copied into PROG as well.

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PORTAL_PROGRAMS=()
source "$HERE/korvane_common.sh"

portal_session() {
  local name=$1 desktop=$2 stage=outer
  shift 2
  case ${1:-} in --system-bus | --desktop) stage=$1 && shift ;; esac
  KORVANE=$1 PROBE=$2 OUT=$4
  shift 4
  local tools=() files=()
  [ "${1:-}" = -- ] && shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do tools+=("$1") && shift; done
  [ $# -gt 0 ] && shift
  files=("$@")
  case $stage in
    outer) portal_outer "$name" "$desktop" "${tools[@]}" -- "${files[@]}" ;;
    --system-bus) portal_buses "$desktop" ;;
  esac
  # The desktop's part: the test's own lines on fd 3 (the bus's services talk on standard error).
  exec 2>&3 3>&-
  WORK=$RESULTS  # fail shows the end of $WORK/err: Korvane's standard error
  TOOL=(/usr/bin/python3 "$PROG/portal_tool.py")
  KPIDS=()
}

portal_outer() {
  local name=$1 desktop=$2 user=korv$1 tool
  shift 2
  local tools=()
  while [ "$1" != -- ]; do tools+=("$1") && shift; done
  shift
  need_tools dbus-daemon dbus-run-session dbus-update-activation-environment gdbus setpriv "${tools[@]}"
  # /usr/local/bin/convert may be another program's; python3-gi is Debian's python's.
  for tool in /usr/libexec/xdg-desktop-portal /usr/bin/python3 /usr/bin/convert; do
    [ -x "$tool" ] || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null || { echo "SKIP: python3-gi is not installed"; exit 77; }
  KORVANE=$(realpath "$KORVANE") PROBE=$(realpath "$PROBE") OUT=$(realpath -m "$OUT")
  private_folder "korvane-$name"
  PROG=$WORK/prog
  mkdir -p "$PROG" "$WORK/session-home" "$WORK/run" "$WORK/results"
  cp "$KORVANE" "$(dirname "$KORVANE")"/*.BMP "$PROBE" "$(realpath "$0")" "$HERE"/portal_common.sh \
    "$HERE"/portal_tool.py "$HERE"/korvane_common.sh "$HERE"/lib.sh "${PORTAL_PROGRAMS[@]}" "$PROG/" ||
    fail "cannot copy the programs"
  for tool in "$@"; do cp "$HERE/$tool" "$PROG/" || fail "cannot copy $tool"; done
  # A test that needs more in the private folder defines portal_extra_files (PROG and KORVANE are set).
  if declare -F portal_extra_files >/dev/null; then portal_extra_files || fail "cannot copy the test's own files"; fi
  "$PROBE" picture desktop 1280 720 0 0 1280 720 "$PROG/wallpaper.png" || fail "cannot write the wallpaper"
  chmod -R a+rX "$PROG"
  chmod 700 "$WORK/run"
  AS_USER=()
  SESSION_USER=$(id -un)
  if [ "$(id -u)" = 0 ]; then
    need_tools useradd
    if ! id "$user" >/dev/null 2>&1; then
      # A system account without a home of its own, removed again when the test ends.
      useradd -M -r -s /usr/sbin/nologin "$user" || fail "cannot create the user $user"
      at_exit "userdel $user 2>/dev/null"
    fi
    chown "$user:" "$WORK/session-home" "$WORK/run" "$WORK/results"
    AS_USER=(setpriv "--reuid=$user" "--regid=$user" --init-groups --)
    SESSION_USER=$user
  fi
  at_exit sweep_session
  local started=$SECONDS code
  "${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK/session-home" USER="$SESSION_USER" LOGNAME="$SESSION_USER" \
    XDG_RUNTIME_DIR="$WORK/run" PROG="$PROG" RESULTS="$WORK/results" \
    bash "$PROG/$(basename "$0")" --system-bus "$PROG/Korvane" "$PROG/korvane_probe" - "$WORK/results" &
  SESSION_PID=$!
  wait "$SESSION_PID"
  code=$?
  SESSION_PID=
  cp "$WORK"/results/*.png "$OUT/" 2>/dev/null
  echo "(the session took $((SECONDS - started)) s)"
  exit "$code"
}

# Whatever the session leaves running is ended by its process id.
sweep_session() {
  local pids
  [ -n "${SESSION_PID:-}" ] || return 0
  pids=$(descendants "$SESSION_PID")
  # shellcheck disable=SC2086
  [ -n "$pids" ] && kill $pids 2>/dev/null
  kill "$SESSION_PID" 2>/dev/null
  SESSION_PID=
}

# A private system bus (the desktops ask it for the seat's devices and find none, harmlessly), then the
# session's bus, on which the test runs again.
portal_buses() {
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
  local system_bus=$!
  wait_for '[ -S "$XDG_RUNTIME_DIR/system_bus_socket" ]' 50 || fail "the private system bus did not start"
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/system_bus_socket
  export XDG_CURRENT_DESKTOP=$1 XDG_SESSION_TYPE=wayland
  local code
  dbus-run-session -- bash "$0" --desktop "$KORVANE" "$PROBE" - "$RESULTS" 3>&2 2>"$RESULTS/services.log"
  code=$?
  kill "$system_bus" 2>/dev/null
  exit "$code"
}

# start_gnome_shell: a headless gnome-shell (COMPOSITOR_PID, its log appended to SHELL_LOG) that answers on
# the session bus, WAYLAND_DISPLAY set to its socket here and for what the bus starts (the portal's GNOME
# side must find the compositor). gnome-shell 43 now and then hangs for good as it starts: the child it
# forks to start a helper runs a script callback and deadlocks on a lock another thread held at the fork
# (more often on a busy machine). A shell that does not answer within 20 s is ended, with that child, and
# started again, three times at most.
shell_up() {
  gdbus call --session --timeout 2 -d org.gnome.Shell -o /org/gnome/Shell \
    -m org.freedesktop.DBus.Properties.Get org.gnome.Shell ShellVersion >/dev/null 2>&1
}
start_gnome_shell() {
  local try socket
  for try in 1 2 3; do
    gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x720 >>"$SHELL_LOG" 2>&1 &
    COMPOSITOR_PID=$!
    wait_for 'shell_up || ! kill -0 $COMPOSITOR_PID 2>/dev/null' 200 && shell_up && break
    kill -0 "$COMPOSITOR_PID" 2>/dev/null || { tail -n 20 "$SHELL_LOG" >&2; fail "gnome-shell ended as it started"; }
    echo "note: gnome-shell did not answer within 20 s (try $try); started again" >&2
    # shellcheck disable=SC2046
    kill -KILL $(descendants "$COMPOSITOR_PID") "$COMPOSITOR_PID" 2>/dev/null
    wait "$COMPOSITOR_PID" 2>/dev/null
  done
  shell_up || { tail -n 20 "$SHELL_LOG" >&2; fail "gnome-shell did not come up in three tries of 20 s"; }
  socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name "wayland-*" -printf "%f\n" | head -n 1)
  [ -n "$socket" ] || fail "gnome-shell made no Wayland socket"
  export WAYLAND_DISPLAY=$socket
  dbus-update-activation-environment WAYLAND_DISPLAY="$socket" XDG_CURRENT_DESKTOP=GNOME ||
    fail "cannot pass the display to the bus"
}

# Korvane, the compositor (COMPOSITOR_PID) and what they and the session's bus started, by their process
# ids, before the bus goes.
end_session() {
  local bus pids
  bus=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "dbus-daemon" { print $1 }')
  pids="${KPIDS[*]} $(descendants "${COMPOSITOR_PID:-0}") ${COMPOSITOR_PID:-} $(descendants "${bus:-0}")"
  # shellcheck disable=SC2086
  kill $pids 2>/dev/null
  [ -n "${COMPOSITOR_PID:-}" ] && wait "$COMPOSITOR_PID" 2>/dev/null
}

# read_back FILE: the screen through the portal.
read_back() {
  "${TOOL[@]}" shot "$1" >"$RESULTS/tool.out" 2>&1 || fail "no screenshot through the portal: $(cat "$RESULTS/tool.out")"
}

# compare_screen SHOT PICTURE: compare_shot of SHOT without its top SKIP_TOP rows (a panel that shows
# over the desktop), against the same part of PICTURE.
SKIP_TOP=0
compare_screen() {
  /usr/bin/convert "$1" -crop "1280x$((720 - SKIP_TOP))+0+$SKIP_TOP" +repage "$RESULTS/cropped.png" || fail "cannot crop $1"
  compare_shot "$RESULTS/cropped.png" "$2" 0 "$SKIP_TOP" 1280 720
}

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

# fight_shown PICTURE NAME: the screen, read back (into NAME.png) until ships show, is mostly PICTURE
# (lightened).
fight_shown() {
  local attempt
  for attempt in $(seq 12); do
    read_back "$RESULTS/$2.png"
    compare_screen "$RESULTS/$2.png" "$1"
    [ "$foreign" -ge 300 ] && break
    sleep 0.5
  done
  [ "$foreign" -ge 300 ] || fail "no ships over the $1 picture after $attempt screenshots ($foreign pixels drawn)"
  [ $((same * 100)) -ge $((pixels * 85)) ] || fail "only $same of $pixels pixels show the $1 picture"
  echo "ok: screenshot $attempt: $same of $pixels pixels show the $1 picture, $foreign drawn over it"
}

# The portal's pictures left anywhere in the home folder.
leftovers() { find "$HOME" -xdev -name '*.png' | wc -l; }

# fight_over_desktop NAME: Korvane's first frame, no line but that, the fight over the wallpaper with its
# white lightened, and no picture of the portal's left in the home folder.
fight_over_desktop() {
  start_show
  ! grep -v 'first frame shown' "$RESULTS/err" | grep -q . || fail "Korvane said more than its first frame: $(head -n 3 "$RESULTS/err")"
  fight_shown desktop "$1"
  [ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
    fail "only $lightened of $white_expected pure white pixels became 0xE0E0E0: the background is not the desktop Korvane read"
  [ "$(leftovers)" = 0 ] || fail "the portal's picture was left in the home folder: $(find "$HOME" -name '*.png')"
  echo "ok: $lightened of $white_expected white pixels lightened; nothing left in the home folder"
}
