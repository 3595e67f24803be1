#!/usr/bin/env bash
# How soon Korvane ends after a key, a click or SIGTERM, with "/s", at 20 and at the most ships (500,
# shield 1,000,000), at 1920 x 1080 and 3840 x 2160 under Xvfb, and in the heaviest shows the limits
# allow on a 7680 x 4320 screen (500 ships asked for at scales 2 and 16). Each figure is the time from
# just before the input is sent to the end of the process, and after the slash the part of it after
# xdotool (which starts, connects and sends the input) has returned.
# Usage: bench/end_latency.sh BUILD_DIR [ROUNDS [SIZE:SHIPS:SCALE...]]   (BUILD_DIR of the test build;
# the cases default to the ones above)
set -uo pipefail
BUILD=$(realpath "$1") ROUNDS=${2:-3}
source "$(dirname "$0")/korvane_bench.sh"
OUT=$(mktemp -d /tmp/korvane-latency.XXXXXX)
need_tools Xvfb xdotool xwininfo
now() { date +%s.%N; }

# measure SIZE SHIPS [SCALE]: one line of figures, in milliseconds, for each way of ending.
measure() {
  local size=$1 ships=$2 scale=${3:-} way t0 tx t1 line
  korvane_setup "${size}x24"
  for way in "key a" "click 1" "SIGTERM"; do
    line=
    for round in $(seq "$ROUNDS"); do
      start_korvane /s --ships "$ships" --shield 1000000 ${scale:+--scale "$scale"}
      korvane_window >/dev/null || fail "Korvane's window did not appear"
      wait_for "! '$PROBE' grab >/dev/null" 100 || fail "the keyboard and pointer were not grabbed"
      sleep 3  # the fight under way
      t0=$(now)
      if [ "$way" = SIGTERM ]; then kill -TERM "$KPID"; else xdotool $way; fi
      tx=$(now)
      wait "$KPID"
      t1=$(now)
      line+=$(awk "BEGIN { printf \" %.0f/%.0f\", ($t1 - $t0) * 1000, ($t1 - $tx) * 1000 }")
    done
    printf '%-10s %3d ships %-8s %-8s ms:%s\n' "$size" "$ships" "${scale:+scale $scale}" "$way" "$line"
  done
  run_at_exit
  E2E_AT_EXIT=()
}

echo "From the input to the end of Korvane (load $(cut -d' ' -f1-3 /proc/loadavg)):"
cases=("${@:3}")
[ ${#cases[@]} -gt 0 ] ||
  cases=(1920x1080:20 1920x1080:500 3840x2160:20 3840x2160:500 7680x4320:500:2 7680x4320:500:16)
for c in "${cases[@]}"; do
  IFS=: read -r size ships scale <<<"$c"
  measure "$size" "$ships" "$scale"
done
rm -rf "$OUT"
