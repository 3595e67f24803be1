#!/usr/bin/env bash
# Ticks a second of the heaviest shows the limits allow, on a display: each case runs Korvane over a
# painted desktop, under its own Xvfb or, for a case written wayland/..., as the screen saver on its own
# headless sway (pixman renderer), for SECONDS after its ships are in; ends it with SIGTERM, and prints
# what Korvane reports (--report-tick-rate: every tick from its first, the first frame's wait included)
# beside the processor time it and the display server took, in % of one core. The aim is 100 ticks a
# second.
# Usage: bench/tick_rate.sh BUILD_DIR [SECONDS [[wayland/]SIZE:SHIPS:SCALE...]]   (BUILD_DIR of the test
# build; the cases default to 500 ships asked for on a 7680 x 4320 screen at scales 1, 2, 3 and 16, and
# 3840 x 2160 at scale 16, on X11, then at scales 1 and 2 on Wayland)
set -uo pipefail
BUILD=$(realpath "$1") SECONDS_EACH=${2:-15}
source "$(dirname "$0")/korvane_bench.sh"
source "$bench_dir/../tests/e2e/wl_common.sh"
OUT=$(mktemp -d /tmp/korvane-rate.XXXXXX)
need_tools Xvfb
hz=$(getconf CLK_TCK)

# measure WAYLAND SIZE SHIPS [SCALE]: one case; WAYLAND is 1 for sway, else 0 for Xvfb.
measure() {
  local wayland=$1 size=$2 ships=$3 scale=${4:-} server k0 x0 k1 x1
  local args=(--ships "$ships" --shield 1000000 ${scale:+--scale "$scale"} --report-tick-rate)
  if [ "$wayland" = 1 ]; then
    wl_test "$KORVANE" "$PROBE" "$BUILD/tests/platform/wl_pointer_tool" "$OUT" >/dev/null
    start_sway "$size" >/dev/null
    start_show "${args[@]}"
    server=$SWAY_PID
  else
    korvane_setup "${size}x24"
    start_korvane "${args[@]}"
    korvane_window >/dev/null || fail "Korvane's window did not appear"
    server=$XVFB_PID
  fi
  sleep 3  # the ships are all in and fighting
  k0=$(cpu_ticks "$KPID") x0=$(cpu_ticks "$server")
  sleep "$SECONDS_EACH"
  k1=$(cpu_ticks "$KPID") x1=$(cpu_ticks "$server")
  kill -TERM "$KPID"
  wait "$KPID"
  printf '%-8s %-10s %3d ships %-8s Korvane %3d %%, %s %3d %% | %s\n' "$([ "$wayland" = 1 ] && echo Wayland || echo X11)" \
    "$size" "$ships" "${scale:+scale $scale}" $(( (k1 - k0) * 100 / (hz * SECONDS_EACH) )) \
    "$([ "$wayland" = 1 ] && echo sway || echo Xvfb)" $(( (x1 - x0) * 100 / (hz * SECONDS_EACH) )) \
    "$(grep -v -e '^Korvane: .* can fly' -e 'first frame shown' "$WORK/err" | tr '\n' ' ')"
  run_at_exit
  E2E_AT_EXIT=()
}

echo "Ticks a second of the heaviest shows (load $(cut -d' ' -f1-3 /proc/loadavg)):"
cases=("${@:3}")
[ ${#cases[@]} -gt 0 ] ||
  cases=(7680x4320:500:1 7680x4320:500:2 7680x4320:500:3 7680x4320:500:16 3840x2160:500:16
    wayland/7680x4320:500:1 wayland/7680x4320:500:2)
for c in "${cases[@]}"; do
  wayland=0
  [ "${c#wayland/}" != "$c" ] && { wayland=1; c=${c#wayland/}; }
  if [ "$wayland" = 1 ] && ! command -v sway >/dev/null; then
    echo "Wayland $c: skipped, sway is not installed"
    continue
  fi
  IFS=: read -r size ships scale <<<"$c"
  measure "$wayland" "$size" "$ships" "$scale"
done
rm -rf "$OUT"
