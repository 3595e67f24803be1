#!/usr/bin/env bash
# What the running saver costs, on a private X server:
#   - processor time (user + system) of Korvane over 20 s at 1920x1080 with 20 ships;
#   - from the start of Korvane to its first shown frame at 3840x2160 (snapshot and whitening included);
#   - its peak memory at 3840x2160, against the two full-screen layers.
# Usage: bench/saver_cost.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
korvane=$build/bin/Skyrift/Korvane
[ -x "$build/tests/platform/korvane_probe" ] || { echo "build the tests first (scripts/test.sh)" >&2; exit 1; }
source "$here/../tests/e2e/lib.sh"

work=$(mktemp -d)
cleanup() { [ -n "${KPID:-}" ] && kill "$KPID" 2>/dev/null; [ -n "${HOLD:-}" ] && kill "$HOLD" 2>/dev/null; stop_xvfb; rm -rf "$work"; }
export XDG_CONFIG_HOME=$work/config
cd "$work"
clk=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# A desktop picture on the root window, kept by a client that stays connected (the server resets when
# the last client leaves).
desktop() {
  mkfifo "$work/painted.$1"
  "$build/tests/platform/korvane_probe" paint-root >"$work/painted.$1" &
  HOLD=$!
  read -r -t 20 ready <"$work/painted.$1"
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

# Processor time at 1920x1080 with 20 ships.
start_xvfb 1920x1080x24
at_exit cleanup
desktop 1920x1080
"$korvane" /s --ships 20 --seed 7 &
KPID=$!
sleep 1
t0=$(cpu_ticks $KPID)
sleep 20
t1=$(cpu_ticks $KPID)
kill $KPID; wait $KPID 2>/dev/null || true; KPID=
awk -v d=$((t1 - t0)) -v c="$clk" 'BEGIN {printf "cpu 1920x1080 20 ships: %.2f s in 20 s = %.1f%% of one core\n", d / c, 100 * d / c / 20}'
kill $HOLD 2>/dev/null || true; HOLD=
stop_xvfb

# Start-up and peak memory at 3840x2160.
start_xvfb 3840x2160x24
desktop 3840x2160
times=()
for i in 1 2 3 4 5; do
  t0=$(date +%s.%N)
  "$korvane" /s --report-first-frame --ships 20 --seed 7 2>"$work/err" &
  KPID=$!
  wait_for "grep -q 'first frame shown' '$work/err'" 100 || { echo "no first frame" >&2; exit 1; }
  shown=$(sed -n 's/.*first frame shown at //p' "$work/err")
  times+=("$(awk -v a="$t0" -v b="$shown" 'BEGIN {printf "%.0f", (b - a) * 1000}')")
  if [ "$i" = 5 ]; then
    sleep 5
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$KPID/status")
  fi
  kill $KPID; wait $KPID 2>/dev/null || true; KPID=
done
echo "first frame 3840x2160: ${times[*]} ms"
awk -v k="$hwm" 'BEGIN {layers = 2 * 3840 * 2160 * 4 / 1048576;
  printf "peak memory 3840x2160: %.1f MiB = two layers (%.1f MiB) + %.1f MiB\n", k / 1024, layers, k / 1024 - layers}'
