#!/usr/bin/env bash
# Ticks a second of the heaviest shows the limits allow, on a display: each case runs Korvane over a
# painted desktop under its own Xvfb for SECONDS, ends it with SIGTERM, and prints what Korvane reports
# (--report-tick-rate) beside the processor time it and the X server took, in % of one core. The aim is
# 100 ticks a second.
# Usage: bench/tick_rate.sh BUILD_DIR [SECONDS [SIZE:SHIPS:SCALE...]]   (BUILD_DIR of the test build; the
# cases default to 500 ships asked for on a 7680 x 4320 screen at scales 1, 2, 3 and 16, and 3840 x 2160
# at scale 16)
set -uo pipefail
BUILD=$(realpath "$1") SECONDS_EACH=${2:-15}
source "$(dirname "$0")/korvane_bench.sh"
OUT=$(mktemp -d /tmp/korvane-rate.XXXXXX)
need_tools Xvfb


measure() {
  local size=$1 ships=$2 scale=${3:-} hz k0 x0 k1 x1
  hz=$(getconf CLK_TCK)
  korvane_setup "${size}x24"
  start_korvane --ships "$ships" --shield 1000000 ${scale:+--scale "$scale"} --report-tick-rate
  korvane_window >/dev/null || fail "Korvane's window did not appear"
  sleep 3  # the ships are all in and fighting
  k0=$(cpu_ticks "$KPID") x0=$(cpu_ticks "$XVFB_PID")
  sleep "$SECONDS_EACH"
  k1=$(cpu_ticks "$KPID") x1=$(cpu_ticks "$XVFB_PID")
  kill -TERM "$KPID"
  wait "$KPID"
  printf '%-10s %3d ships %-8s Korvane %3d %%, Xvfb %3d %% | %s\n' "$size" "$ships" "${scale:+scale $scale}" \
    $(( (k1 - k0) * 100 / (hz * SECONDS_EACH) )) $(( (x1 - x0) * 100 / (hz * SECONDS_EACH) )) \
    "$(grep -v '^Korvane: .* can fly' "$WORK/err" | tr '\n' ' ')"
  run_at_exit
  E2E_AT_EXIT=()
}

echo "Ticks a second of the heaviest shows (load $(cut -d' ' -f1-3 /proc/loadavg)):"
cases=("${@:3}")
[ ${#cases[@]} -gt 0 ] ||
  cases=(7680x4320:500:1 7680x4320:500:2 7680x4320:500:3 7680x4320:500:16 3840x2160:500:16)
for c in "${cases[@]}"; do
  IFS=: read -r size ships scale <<<"$c"
  measure "$size" "$ships" "$scale"
done
rm -rf "$OUT"
