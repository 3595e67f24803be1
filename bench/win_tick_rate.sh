#!/usr/bin/env bash
# How often the Windows build's show ticks under Wine: Korvane.exe runs SECONDS (default 5) on a private X
# server with --report-tick-rate and reports its ticks per second at the end (the aim is 100).
# Usage: bench/win_tick_rate.sh BUILD_DIR [SECONDS] [ROUNDS]   (BUILD_DIR of a mingw-w64 cross build)
set -uo pipefail
BUILD=$(realpath "$1") SECONDS_TO_RUN=${2:-5} ROUNDS=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/lib.sh"
need_tools Xvfb xdotool xwininfo wine wineserver
export WINEPREFIX=${WINEPREFIX:-$BUILD/e2e-wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's server leaves its socket folder under TMPDIR behind.
export TMPDIR=$(mktemp -d /tmp/win-tick-rate.XXXXXX)
start_xvfb 1024x768x24 || { echo "no X server" >&2; exit 1; }
trap 'wineserver -k >/dev/null 2>&1; stop_xvfb; rm -rf "$TMPDIR"' EXIT
wineserver -p </dev/null >/dev/null 2>&1
cd "$BUILD/bin/Skyrift" || exit 1
for round in $(seq "$ROUNDS"); do
  wine Korvane.exe --report-tick-rate --seed "$round" 2>"$TMPDIR/report" &
  pid=$!
  # The first program of a fresh wineserver takes seconds to show its window.
  wait_for "xwininfo -root -tree | grep -q \"Quen's screen saver\"" 300 || echo "round $round: no window" >&2
  sleep "$SECONDS_TO_RUN"
  xdotool key Escape
  wait "$pid"
  grep -h 'ticks in' "$TMPDIR/report" || { echo "round $round: no report" >&2; cat "$TMPDIR/report" >&2; }
done
