#!/usr/bin/env bash
# Korvane beside two desktop hacks of the X screen saver (ripples and distort, from Debian's
# xscreensaver-data), one after another on the same private X server over the same desktop picture.
# Each runs for SECONDS after a settling second; its cost is the processor time (user + system, from
# /proc/PID/stat) of the program plus that of the X server over that time, in % of one core. That count
# is sampled at the kernel's tick; the scheduler's own count (/proc/PID/task/*/schedstat, in ns) is
# printed beside it as a check. With the benchmarks built, two yardsticks run as well: a program that only
# wakes a hundred times a second (bench/wake_floor), what ticking at Korvane's rate costs on this machine
# before anything is drawn or presented; and Korvane's window, loop and presenter with one small square
# moving and nothing composed (bench/present_floor), the least a presented tick costs.
# Usage: bench/side_by_side.sh [BUILD_DIR] [ROUNDS] [SECONDS] [WxH]   (defaults: build 3 10 1920x1080)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${2:-3}
seconds=${3:-10}
size=${4:-1920x1080}
korvane=$build/bin/Skyrift/Korvane
probe=$build/tests/platform/korvane_probe
hacks=/usr/libexec/xscreensaver
wake_floor=$build/bench/wake_floor
present_floor=$build/bench/present_floor
[ -x "$probe" ] || { echo "build the tests first (scripts/test.sh)" >&2; exit 1; }
source "$here/../scripts/lib.sh"
source "$here/../tests/e2e/lib.sh"
[ -x "$hacks/ripples" ] && [ -x "$hacks/distort" ] || ensure_packages xscreensaver-data

work=$(mktemp -d)
PID=
HOLD=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  [ -n "$HOLD" ] && kill "$HOLD" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
export XDG_CONFIG_HOME=$work/config
cd "$work"
clk=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
runtime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s / 1e6}'; }  # ms

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "screen $size, $seconds s each, $rounds rounds; % of one core, program + X server (program alone)" \
  "[scheduler's count]"

start_xvfb "${size}x24"
trap cleanup EXIT
# The desktop picture, kept on the root by a client that stays connected (the server resets when the
# last client leaves).
mkfifo "$work/painted"
"$probe" paint-root >"$work/painted" &
HOLD=$!
read -r -t 20 _ <"$work/painted"

# measure NAME COMMAND...: prints "NAME total self scheduler-total" in % of one core.
measure() {
  local name=$1
  shift
  "$@" >/dev/null 2>"$work/err.$name" &
  PID=$!
  sleep 1
  kill -0 "$PID" 2>/dev/null || { echo "$name ended early:" >&2; cat "$work/err.$name" >&2; exit 1; }
  local p0 x0 p1 x1 r0 r1
  p0=$(ticks "$PID")
  x0=$(ticks "$XVFB_PID")
  r0=$(($(runtime "$PID") + $(runtime "$XVFB_PID")))
  sleep "$seconds"
  p1=$(ticks "$PID")
  x1=$(ticks "$XVFB_PID")
  r1=$(($(runtime "$PID") + $(runtime "$XVFB_PID")))
  kill "$PID"
  wait "$PID" 2>/dev/null || true
  PID=
  awk -v n="$name" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v r=$((r1 - r0)) -v c="$clk" -v s="$seconds" \
    'BEGIN {printf "%s %.2f %.2f %.2f\n", n, 100 * (p + x) / c / s, 100 * p / c / s, r / 10 / s}'
}

results=$work/results
for round in $(seq 1 "$rounds"); do
  {
    measure korvane-4 "$korvane" /s --ships 4 --seed 7
    measure korvane-20 "$korvane" /s --ships 20 --seed 7
    measure ripples "$hacks/ripples" -root
    measure distort "$hacks/distort" -root
    if [ -x "$wake_floor" ]; then measure wake-floor "$wake_floor"; fi
    if [ -x "$present_floor" ]; then measure present-floor "$present_floor"; fi
  } | tee -a "$results" | awk -v r="$round" '{printf "round %d  %-13s %5.2f %% (%5.2f %%) [%5.2f %%]\n", r, $1, $2, $3, $4}'
done

# Per program: median, low and high of the rounds; Korvane against the lighter hack (by median).
awk '
  { v[$1, ++n[$1]] = $2; s[$1, n[$1]] = $3; q[$1, n[$1]] = $4 }
  function median(name, arr,   k, m, i, j, t, a) {
    m = n[name]
    for (i = 1; i <= m; i++) a[i] = arr[name, i]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    lo = a[1]; hi = a[m]
    return (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    count = split("korvane-4 korvane-20 ripples distort wake-floor present-floor", order, " ")
    for (k = 1; k <= count; k++) {
      name = order[k]
      if (!n[name]) continue
      med = median(name, v); l = lo; h = hi
      self = median(name, s)
      sched = median(name, q); ql = lo; qh = hi
      printf "%-13s median %5.2f %% (low %5.2f, high %5.2f); itself %5.2f %%; scheduler %5.2f %% (%5.2f-%5.2f)\n",
        name, med, l, h, self, sched, ql, qh
      m[name] = med
    }
    light = m["ripples"] < m["distort"] ? "ripples" : "distort"
    printf "lighter hack: %s; korvane-20 / %s = %.2f, korvane-4 / %s = %.2f\n",
      light, light, m["korvane-20"] / m[light], light, m["korvane-4"] / m[light]
  }' "$results"
