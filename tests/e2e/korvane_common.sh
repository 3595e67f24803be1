# Shared by Korvane's end-to-end tests (it brings lib.sh along). A test begins
#   set -uo pipefail
#   source "$(dirname "$0")/korvane_common.sh"
#   korvane_test "$1" "$2" "$3" -- TOOL...
# with KORVANE (the program), PROBE (korvane_probe) and OUT (a folder for its pictures) as its arguments.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

FAIL_PROGRAM=Korvane

# korvane_test KORVANE PROBE OUT [WxHxD [tcp]] -- TOOL...: takes the three, skips the test (exit 77) when
# one of the tools is not installed, then korvane_setup with the X server's geometry, if given.
korvane_test() {
  KORVANE=$1 PROBE=$2 OUT=$3
  shift 3
  local setup=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    setup+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  need_tools "$@"
  korvane_setup "${setup[@]}"
}

# korvane_setup [WxHxD [tcp]]: a private folder, settings store included; an X server with the known
# desktop picture on its root. Every Korvane started by start_korvane is ended (by its process id) when
# the test ends.
korvane_setup() {
  KORVANE=$(realpath "$KORVANE") PROBE=$(realpath "$PROBE")
  private_folder korvane-e2e
  start_xvfb "${1:-1024x768x24}" "${2:-}" || fail "no X server"
  # The painter stays connected, so the server keeps its picture (a server resets when no client is left).
  # Its own pipe: "ready" is the only thing ever written into it.
  mkfifo "$WORK/painted"
  "$PROBE" paint-root >"$WORK/painted" &
  KPIDS+=($!)
  read -r -t 30 ready <"$WORK/painted" && [ "$ready" = ready ] || fail "cannot paint the root window"
}

# private_folder NAME: WORK, a folder of the test's own that others may read, with HOME and the settings
# store in it; OUT made. Every Korvane started by start_korvane is ended when the test ends.
private_folder() {
  WORK=$(mktemp -d "/tmp/$1.XXXXXX")
  chmod 755 "$WORK"
  export XDG_CONFIG_HOME=$WORK/config HOME=$WORK/home
  mkdir -p "$HOME" "$OUT"
  KPIDS=()
  at_exit korvane_cleanup
}

korvane_cleanup() {
  local pid
  for pid in "${KPIDS[@]}"; do kill "$pid" 2>/dev/null; done
  stop_xvfb
  rm -rf "$WORK"
}

# start_korvane ARGS...: Korvane in the background from an empty folder (its frame files are found
# beside the program); KPID is its process id, its standard error goes to $WORK/err.
start_korvane() {
  mkdir -p "$WORK/cwd"
  (cd "$WORK/cwd" && exec "$KORVANE" "$@") >"$WORK/out" 2>"$WORK/err" &
  KPID=$!
  KPIDS+=("$KPID")
}

# The id of Korvane's own window once it is mapped (empty after TENTHS).
korvane_window() {
  wait_for korvane_window_mapped "${1:-150}"
}

# Prints the id of Korvane's own window if it is mapped now.
korvane_window_mapped() {
  local id
  id=$(xwininfo -root -children 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"Quen's screen saver\".*/\1/p" | head -n 1)
  [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
}

# wait_exit PID [TENTHS]: waits for a background job of this shell to end and sets EXIT_CODE; fails when it
# has not ended in time.
wait_exit() {
  local pid=$1 tenths=${2:-100}
  wait_for "! kill -0 $pid 2>/dev/null" "$tenths" || return 1
  wait "$pid"
  EXIT_CODE=$?
  return 0
}

# Korvane's window has the keyboard's focus: with "/s" the show is then ready for input.
korvane_has_keyboard() {
  local id
  id=$(korvane_window_mapped) && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((id))" ]
}

# show_ready WHAT: waits until Korvane's window is mapped and has the keyboard. Korvane gives its window the
# focus once it has seen the window mapped, in its event loop: from then on what a test sends (keys, pointer
# moves, signals) meets the running show, not its start.
show_ready() {
  korvane_window >/dev/null || fail "$1: Korvane's window did not appear"
  wait_for korvane_has_keyboard 100 || fail "$1: Korvane's window did not get the keyboard"
}

# Visible pixels of the pointer's cursor right now.
cursor_pixels() { "$PROBE" cursor; }

# The screen is given back: no window of Korvane's, nothing grabbed, the cursor shows again.
assert_screen_back() {
  local what=$1
  xwininfo -root -children | grep -q "Quen's screen saver" && fail "$what: Korvane's window is still there"
  "$PROBE" grab >/dev/null || fail "$what: the keyboard or the pointer is still grabbed ($("$PROBE" grab))"
  [ "$(cursor_pixels)" -gt 0 ] || fail "$what: the cursor is still hidden"
}

# ships_drawn SHOT: a screenshot of the root window into SHOT shows things drawn over the desktop (as
# compare_shot counts them: at least 300 pixels differ). Ships come with the show's later ticks, so the show
# is then past its first frame.
ships_drawn() {
  import -window root "$1" || fail "import"
  compare_shot "$1" desktop
  [ "$differ" -ge 300 ]
}

# compare SHOT PICTURE [DX DY]: sets the counts of korvane_probe compare as shell variables.
compare_shot() {
  local line
  while IFS='=' read -r key value; do
    printf -v "$key" '%s' "$value"
  done < <("$PROBE" compare "$@")
  [ -n "${pixels:-}" ] || fail "cannot compare $1"
}
