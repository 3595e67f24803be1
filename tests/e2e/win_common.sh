# Shared by the Windows end-to-end tests: the Windows programs under Wine on a private X server. Source
# after lib.sh. The tests get WINE, BIN (the folder of Skyrift.scr and its folder Skyrift\), PROBE (the
# host's korvane_probe), OUT (a folder for their pictures) and WINEPREFIX (made on first use).
#
# What Wine asks of such tests: a picture on the bare X root is blanked by Wine's desktop, so the known
# "desktop" picture is an ordinary X window at 0,0; a Wine virtual desktop would hide the X screen, so
# there is none; without a window manager a full-screen window takes about 2 s to leave the screen; Wine
# sends one pointer move when a window appears. One wineserver stays for the whole test (each new one costs
# seconds), its output away from the test's.

FAIL_PROGRAM=Korvane

win_setup() {
  need_tools Xvfb import xwininfo xdotool
  [ -x "$PROBE" ] || { echo "SKIP: no korvane_probe for this machine at $PROBE"; exit 77; }
  BIN=$(realpath "$BIN") PROBE=$(realpath "$PROBE")
  WORK=$(mktemp -d /tmp/skyrift-win-e2e.XXXXXX)
  mkdir -p "$OUT"
  WPIDS=()
  export WINEDEBUG=-all
  # Neither .NET nor the HTML engine: Wine would offer to download them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  start_xvfb 1024x768x24 || fail "no X server"
  trap win_cleanup EXIT
  # A program of Korvane's name outside Wine, as the machine may run one: the test must not take it for its
  # own. (Started without the prefix, as a program of someone else's would be.)
  cp /bin/sleep "$WORK/Korvane.exe" || fail "cannot copy sleep"
  env -u WINEPREFIX "$WORK/Korvane.exe" 3600 &
  WPIDS+=($!)
  # Wine's server leaves its socket folder under TMPDIR behind: this one goes with the test's folder.
  export TMPDIR=$WORK/tmp
  mkdir -p "$TMPDIR"
  # The lasting server first: one that wineboot left behind would stay a few seconds and refuse it.
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1 || fail "cannot start the wineserver"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "info: making the Wine prefix $WINEPREFIX (once)"
    wineboot -i >"$WORK/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 5 "$WORK/wineboot.log")"
  fi
  # The desktop to be seen: the known picture as a window at 0,0, under every window that comes later.
  "$PROBE" window 0 0 1024 768 --picture desktop >"$WORK/desktop" &
  WPIDS+=($!)
  wait_for '[ -s "$WORK/desktop" ]' 100 || fail "the desktop picture did not appear"
  APPDATA_UNIX=$(win_appdata) || fail "cannot find Wine's application-data folder"
  SETTINGS=$APPDATA_UNIX/Norvello/Skyrift/Skyrift.ini
}

win_cleanup() {
  local pid
  for pid in "${WPIDS[@]}"; do kill "$pid" 2>/dev/null; done
  # Ends every Windows program of this prefix, then the server itself.
  wineserver -k >/dev/null 2>&1
  stop_xvfb
  rm -rf "$WORK"
}

# The Windows path of a file of ours, through Wine's drive Z: (the whole Unix tree).
win_path() { printf 'Z:%s' "$(realpath "$1" | tr / '\\')"; }

# Wine's %APPDATA% as a Unix folder.
win_appdata() {
  local windows
  windows=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r') || return 1
  [ -n "$windows" ] || return 1
  winepath -u "$windows" 2>/dev/null
}

# start_skyrift ARGS...: Skyrift.scr under Wine in the background, from its own folder as Windows starts
# it; SPID is the process id of the Unix side, its standard error goes to $WORK/err.
# SCR, when set, is the Windows path to run instead (an installed saver).
start_skyrift() {
  local scr=${SCR:-$(win_path "$BIN/Skyrift.scr")}
  (cd "$BIN" && exec wine "$scr" "$@") >"$WORK/out" 2>"$WORK/err" &
  SPID=$!
  WPIDS+=("$SPID")
}

# win_pids PATTERN: the process ids of this test's Wine prefix whose command line has an argument that
# matches the pattern (extended, any case). Wine hands the prefix down to every program it starts, so
# another prefix's programs and programs of the same name outside Wine are not counted.
win_pids() {
  local environ
  for environ in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
    grep -qziE "$1" "${environ%/environ}/cmdline" 2>/dev/null && basename "${environ%/environ}"
  done
}

# Whether a Windows program of this file name runs in this test's prefix.
win_process_runs() { [ -n "$(win_pids "$1")" ]; }

# The X window of Korvane's own window once it shows (empty after TENTHS).
korvane_x_window() {
  wait_for korvane_x_window_shown "${1:-150}"
}

# Prints the X window of Korvane's own window if it shows now.
korvane_x_window_shown() {
  local id
  id=$(xwininfo -root -tree 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"Quen's screen saver\".*/\1/p" | head -n 1)
  [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
}

# wait_gone PID [TENTHS]: waits for a background job of this shell to end and sets EXIT_CODE.
wait_gone() {
  local pid=$1 tenths=${2:-100}
  wait_for "! kill -0 $pid 2>/dev/null" "$tenths" || return 1
  EXIT_CODE=0
  wait "$pid" || EXIT_CODE=$?
  return 0
}

# compare_shot SHOT PICTURE: the counts of korvane_probe compare as shell variables.
compare_shot() {
  local key value
  while IFS='=' read -r key value; do
    printf -v "$key" '%s' "$value"
  done < <("$PROBE" compare "$@")
  [ -n "${pixels:-}" ] || fail "cannot compare $1"
}

# After compare_shot: the screen shows the desktop picture itself, nothing lightened and nothing drawn
# (compare counts the desktop's own pure white as differing from the lightened picture).
desktop_untouched() { [ "$lightened" = 0 ] && [ "$white" = "$white_expected" ] && [ "$differ" = "$white_expected" ]; }

# expect_show NAME: after start_skyrift /s, Korvane's window covers the screen with the snapshot (known
# colours kept, pure white lightened, ships drawn, no cursor) and the ships move; the screenshots are
# $OUT/NAME_*.png.
expect_show() {
  local name=$1 win motion
  win=$(korvane_x_window 300) || fail "Korvane's window did not appear"
  win_process_runs 'Korvane\.exe' || fail "no Korvane.exe runs"
  echo "ok: Korvane's window appeared ($win): $(xwininfo -id "$win" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
  wait_for "show_drawn $name" 200 ||
    fail "no ships over the lightened desktop within 20 s (differ=$differ lightened=$lightened)"
  echo "ok: the show is drawn: $same of $pixels pixels show the desktop, $differ differ"
  [ $((same * 100)) -ge $((pixels * 85)) ] || fail "only $same of $pixels pixels show the desktop"
  [ $((lightened * 100)) -ge $((white_expected * 90)) ] ||
    fail "only $lightened of $white_expected pure white pixels became 0xE0E0E0"
  [ $((near_white_kept * 100)) -ge $((near_white_expected * 90)) ] ||
    fail "only $near_white_kept of $near_white_expected near-white pixels kept their colour"
  echo "ok: $lightened of $white_expected white pixels lightened, $near_white_kept of $near_white_expected near-white kept, $foreign pixels drawn in colours the desktop has not"
  [ "$("$PROBE" cursor)" = 0 ] || fail "the cursor shows over Korvane's window"
  echo "ok: no cursor over the show"

  import -window root "$OUT/${name}_motion_a.png" || fail "import"
  sleep 1  # a duration: the motion between the two shots is what is measured
  import -window root "$OUT/${name}_motion_b.png" || fail "import"
  motion=$("$PROBE" motion "$OUT/${name}_motion_a.png" "$OUT/${name}_motion_b.png" desktop) ||
    fail "cannot compare the two shots"
  eval "$(grep -E '^(pixels|changed|left|came|still)=[0-9]+$' <<<"$motion")"
  [ "$left" -ge 200 ] && [ "$came" -ge 200 ] ||
    fail "nothing moves: a second apart drawn things left only $left pixels and came to only $came"
  echo "ok: the ships move (a second apart, drawn things left $left pixels and came to $came)"
}

# show_drawn NAME: the screen shows ships over the lightened desktop ($OUT/NAME_drawn.png).
show_drawn() {
  import -window root "$OUT/$1_drawn.png" || return 1
  compare_shot "$OUT/$1_drawn.png" desktop
  [ "$differ" -ge 300 ] && [ "$lightened" -gt 0 ]
}

# screen_given_back NAME: the screen shows the desktop picture again, with its cursor ($OUT/NAME_after.png).
screen_given_back() {
  import -window root "$OUT/$1_after.png" || return 1
  compare_shot "$OUT/$1_after.png" desktop
  desktop_untouched && [ "$("$PROBE" cursor)" -gt 0 ]
}

# expect_screen_back NAME: waits for screen_given_back; without a window manager the full-screen window
# takes about 2 s to leave the screen.
expect_screen_back() {
  wait_for "screen_given_back $1" 150 ||
    fail "$1: the screen was not given back ($lightened lightened, $differ differ, cursor $("$PROBE" cursor))"
  echo "ok: $1: the desktop shows again, with its cursor"
}

# end_show_with_key: a key ends Korvane; Skyrift, polling, ends after it with 0; the desktop shows again,
# with its cursor ($OUT/NAME_after.png).
end_show_with_key() {
  local name=$1
  xdotool key Escape
  wait_for "! win_process_runs 'Korvane\\.exe'" 100 || fail "a key did not end Korvane"
  wait_gone "$SPID" 50 || fail "Skyrift did not end after Korvane"
  [ "$EXIT_CODE" = 0 ] || fail "Skyrift ended with $EXIT_CODE"
  echo "ok: a key ended Korvane, and Skyrift after it with exit code 0"
  expect_screen_back "$name"
}
