# Shared by Korvane's end-to-end tests on a headless sway (it brings korvane_common.sh and lib.sh along).
# A test begins
#   set -uo pipefail
#   source "$(dirname "$0")/wl_common.sh"
#   wl_test "$1" "$2" "$3" "$4" -- TOOL...
#   start_sway [--xwayland] OUTPUT...
# with KORVANE (the program), PROBE (korvane_probe), POINTER (wl_pointer_tool) and OUT (a folder for its
# pictures) as its arguments.

source "$(dirname "${BASH_SOURCE[0]}")/korvane_common.sh"

# The show as a screen saver starts it, replayable.
KORVANE_WAYLAND=(--backend wayland /s --seed 2026 --ships 12)

# wl_test KORVANE PROBE POINTER OUT -- TOOL...: takes the four, skips the test (exit 77) when a tool is not
# installed, then makes the private folder. Every Korvane and every sway is ended when the test ends.
wl_test() {
  KORVANE=$1 PROBE=$2 POINTER=$3 OUT=$4
  shift 4
  [ "${1:-}" = -- ] && shift
  need_tools sway swaybg grim "$@"
  KORVANE=$(realpath "$KORVANE") PROBE=$(realpath "$PROBE") POINTER=$(realpath "$POINTER")
  # Readable by the compositor's user: its background program reads the pictures from here.
  private_folder korvane-wl
  at_exit stop_sway
  # The show must find the compositor it is given, never an X server of the caller's.
  unset DISPLAY WAYLAND_DISPLAY
}

# start_sway [--xwayland] OUTPUT...: a headless sway with one output per OUTPUT, written
#   WxH[@X,Y][*S][/T][:PICTURE]
# W x H the output's size in its own (device) pixels, X,Y its place in the layout (logical pixels; next to
# the right of the one before if not given), S its scale (1), T its transform as sway names it (90, 180,
# 270, flipped, flipped-90 ...; 90 and 270 swap its sides on the desktop), PICTURE the probe's picture it shows as its
# background: its part of one picture over the whole layout (desktop). Then it waits until every output
# shows its picture. Sets WAYLAND_DISPLAY and XDG_RUNTIME_DIR for the clients; LAYOUT_W x LAYOUT_H, the size
# of a shot of the whole layout (at the highest scale); OUTPUT_NAME, OUTPUT_SX, OUTPUT_SY, OUTPUT_SW,
# OUTPUT_SH, OUTPUT_PICTURE: each output's name and its place in that shot; OUTPUT_STEP, how many of
# those pixels each way make one of the output's own (its picture is drawn, and compared, at its own
# pixels). With --xwayland, DISPLAY names sway's Xwayland.
start_sway() {
  local xwayland=disable
  [ "${1:-}" = --xwayland ] && { xwayland=enable; shift; }
  local spec i next_x=0 max_scale=1
  MODE=()
  local -a w h x y s t pic
  OUTPUT_NAME=() OUTPUT_SX=() OUTPUT_SY=() OUTPUT_SW=() OUTPUT_SH=() OUTPUT_PICTURE=() OUTPUT_STEP=()
  for spec in "$@"; do
    [[ $spec =~ ^([0-9]+)x([0-9]+)(@([0-9]+),([0-9]+))?(\*([0-9]+))?(/([a-z0-9-]+))?(:([a-z]+))?$ ]] ||
      fail "start_sway: \"$spec\" is not WxH[@X,Y][*S][/T][:PICTURE]"
    local -a m=("${BASH_REMATCH[@]}")
    t+=("${m[9]:-normal}") MODE+=("${m[1]}x${m[2]}")
    # On the desktop a quarter turn swaps the sides; the mode keeps the device's.
    if [[ ${m[9]} =~ 90|270 ]]; then w+=("${m[2]}") h+=("${m[1]}"); else w+=("${m[1]}") h+=("${m[2]}"); fi
    x+=("${m[4]:-$next_x}") y+=("${m[5]:-0}")
    s+=("${m[7]:-1}") pic+=("${m[11]:-desktop}")
    i=$((${#w[@]} - 1))
    next_x=$((x[i] + w[i] / s[i]))
    [ "${s[i]}" -gt "$max_scale" ] && max_scale=${s[i]}
  done
  LAYOUT_W=0 LAYOUT_H=0
  for i in "${!w[@]}"; do
    OUTPUT_NAME+=("HEADLESS-$((i + 1))")
    OUTPUT_SX+=($((x[i] * max_scale))) OUTPUT_SY+=($((y[i] * max_scale)))
    OUTPUT_SW+=($((w[i] * max_scale / s[i]))) OUTPUT_SH+=($((h[i] * max_scale / s[i])))
    OUTPUT_PICTURE+=("${pic[i]}")
    OUTPUT_STEP+=($((max_scale % s[i] == 0 ? max_scale / s[i] : 1)))
    [ $((OUTPUT_SX[i] + OUTPUT_SW[i])) -gt "$LAYOUT_W" ] && LAYOUT_W=$((OUTPUT_SX[i] + OUTPUT_SW[i]))
    [ $((OUTPUT_SY[i] + OUTPUT_SH[i])) -gt "$LAYOUT_H" ] && LAYOUT_H=$((OUTPUT_SY[i] + OUTPUT_SH[i]))
  done

  local config=$WORK/sway.config
  {
    echo "xwayland $xwayland"
    for i in "${!w[@]}"; do
      local k=${OUTPUT_STEP[i]}
      "$PROBE" picture "${pic[i]}" $((LAYOUT_W / k)) $((LAYOUT_H / k)) $((OUTPUT_SX[i] / k)) $((OUTPUT_SY[i] / k)) \
        $((OUTPUT_SW[i] / k)) $((OUTPUT_SH[i] / k)) "$WORK/background-$i.png" || fail "cannot write output $i's picture"
      echo "output ${OUTPUT_NAME[i]} mode --custom ${MODE[i]} position ${x[i]} ${y[i]} scale ${s[i]} transform ${t[i]}"
      echo "output ${OUTPUT_NAME[i]} bg $WORK/background-$i.png fill"
    done
  } >"$config"

  # sway refuses to run as root: then it runs as nobody, in a runtime folder of its own that root's clients
  # still reach.
  SWAY_AS_USER=()
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/korvane-wl-run.XXXXXX)
  chmod 700 "$XDG_RUNTIME_DIR"
  if [ "$(id -u)" = 0 ]; then
    chown nobody:nogroup "$XDG_RUNTIME_DIR"
    SWAY_AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  "${SWAY_AS_USER[@]}" env -i PATH="$PATH" HOME=/nonexistent XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS="${#w[@]}" \
    sway -c "$config" >"$WORK/sway.log" 2>&1 &
  SWAY_PID=$!

  local socket
  wait_for 'socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name "wayland-*" -printf "%f\n" | head -n 1); [ -n "$socket" ]' 100 ||
    sway_failed "sway made no Wayland socket in 10 s"
  export WAYLAND_DISPLAY=$socket
  export SWAYSOCK
  SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name "sway-ipc.*" | head -n 1)

  # The background program starts after the outputs: wait until it has drawn them all.
  wait_for 'desktop_shown "$WORK/start.png"' 100 ||
    sway_failed "the outputs did not show their pictures in 10 s ($plain of $pixels pixels as they should be)"
  echo "ok: sway on $WAYLAND_DISPLAY, ${#w[@]} output(s), a shot of ${LAYOUT_W}x$LAYOUT_H shows the desktop"

  if [ "$xwayland" = enable ]; then
    # Only sway knows Xwayland's display: ask a command it runs.
    local display_file=$WORK/display
    # Written by sway's user.
    : >"$display_file"
    chmod 666 "$display_file"
    wait_for "swaymsg -q exec 'echo \$DISPLAY >$display_file' 2>/dev/null && [ -s $display_file ] && grep -q : $display_file" 100 ||
      sway_failed "sway told no Xwayland display"
    export DISPLAY
    DISPLAY=$(cat "$display_file")
    # Xwayland lets in its own user only: sway's user lets this one in too.
    if [ "${#SWAY_AS_USER[@]}" -gt 0 ]; then
      "${SWAY_AS_USER[@]}" env DISPLAY="$DISPLAY" xhost "+si:localuser:$(id -un)" >/dev/null ||
        sway_failed "xhost did not let $(id -un) into $DISPLAY"
    fi
    echo "ok: Xwayland on $DISPLAY"
  fi
}

sway_failed() {
  echo "FAIL: $*" >&2
  echo "sway's log:" >&2
  tail -n 20 "$WORK/sway.log" >&2
  exit 1
}

# stop_sway [SIGNAL]: ends sway (with SIGTERM, or SIGNAL) and what it started (its background program,
# Xwayland), by their process ids.
stop_sway() {
  [ -n "${SWAY_PID:-}" ] || return 0
  local children
  children=$(ps -o pid= --ppid "$SWAY_PID" 2>/dev/null)
  kill -CONT "$SWAY_PID" 2>/dev/null
  kill "-${1:-TERM}" "$SWAY_PID" 2>/dev/null
  # A sway that does not go within 5 s is ended without asking.
  wait_for "process_ended $SWAY_PID" 50 || kill -KILL "$SWAY_PID" 2>/dev/null
  wait "$SWAY_PID" 2>/dev/null
  # shellcheck disable=SC2086
  [ -n "$children" ] && kill $children 2>/dev/null
  SWAY_PID=
  [ -n "${XDG_RUNTIME_DIR:-}" ] && rm -rf "$XDG_RUNTIME_DIR"
}

# shot FILE [OUTPUT-INDEX]: a screenshot of the whole layout, or of one output.
shot() {
  local -a one=()
  [ $# -ge 2 ] && one=(-o "${OUTPUT_NAME[$2]}")
  timeout 20 grim -t png "${one[@]}" "$1" 2>"$WORK/grim.err" || fail "grim: $(cat "$WORK/grim.err")"
}

# compare_output SHOT INDEX: compare_shot of a shot of output INDEX against its part of its picture.
compare_output() {
  local k=${OUTPUT_STEP[$2]}
  compare_shot "$1" "${OUTPUT_PICTURE[$2]}" $((OUTPUT_SX[$2] / k)) $((OUTPUT_SY[$2] / k)) $((LAYOUT_W / k)) \
    $((LAYOUT_H / k))
}

# Pixels that may differ from the plain desktop: sway draws the cursor into its shots while a pointer
# exists, and a test with one sets this to the most a cursor covers.
CURSOR_PIXELS=0

# desktop_shown FILE: a shot of each output (the last in FILE) shows its picture as the background
# program draws it, untouched (pure white not lightened), but for CURSOR_PIXELS; plain and pixels are
# left set.
desktop_shown() {
  local i
  plain=0 pixels=0
  for i in "${!OUTPUT_NAME[@]}"; do
    timeout 20 grim -t png -o "${OUTPUT_NAME[i]}" "$1" 2>/dev/null || return 1
    compare_output "$1" "$i"
    [ "$plain" -ge $((pixels - CURSOR_PIXELS)) ] || return 1
  done
}

# start_show [ARGS...]: Korvane as a screen saver on the Wayland display, with ARGS after the usual ones;
# returns when its first frame is on the screen. Fails when it ends before or takes over 15 s.
start_show() {
  start_korvane "${KORVANE_WAYLAND[@]}" --report-first-frame "$@"
  wait_for 'grep -q "first frame shown" "$WORK/err" 2>/dev/null || ! kill -0 "$KPID" 2>/dev/null' 150 ||
    fail "Korvane showed no first frame in 15 s"
  if ! grep -q 'first frame shown' "$WORK/err" 2>/dev/null; then
    wait "$KPID"
    fail "Korvane ${KORVANE_WAYLAND[*]}${*:+ $*} ended with exit code $? before its first frame was shown:" \
      "$(head -n 1 "$WORK/err")"
  fi
}

# The number of keyboards on sway's seat: a virtual keyboard counts once its keymap is in.
keyboards() {
  swaymsg -r -t get_inputs | grep -c '"type": "keyboard"'
}

# key NAME: a key pressed and released on a virtual keyboard, which lives a second before, so that the
# focused client has bound its keyboard when the key comes.
key() {
  wtype -s 1000 -k "$1" 2>"$WORK/wtype.err" || fail "wtype -k $1: $(cat "$WORK/wtype.err")"
}

# ended WHAT: Korvane ended with exit code 0 and each output shows its plain desktop again, nothing of
# Korvane's left on it.
ended() {
  wait_exit "$KPID" 50 || fail "$1 did not end Korvane"
  [ "$EXIT_CODE" = 0 ] || fail "after $1 Korvane ended with exit code $EXIT_CODE"
  wait_for 'desktop_shown "$WORK/after.png"' 30 ||
    fail "after $1 the outputs do not show the plain desktop again ($plain of $pixels pixels as they should be)"
}
