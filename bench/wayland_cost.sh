#!/usr/bin/env bash
# What the running saver costs on Wayland beside X11, measured in the same run: processor time (user +
# system) of Korvane and of its display server together over SECONDS, at 1920 x 1080 with 4 and with 20
# ships: on a headless sway (pixman renderer: the compositor composes on the processor, as Xvfb draws) and
# on Xvfb, in % of one core. Korvane's own tick rate (--report-tick-rate) is printed beside.
# Usage: bench/wayland_cost.sh BUILD_DIR [SECONDS]   (BUILD_DIR of the test build; 10 s by default)
set -uo pipefail
BUILD=$(realpath "$1") SECONDS_EACH=${2:-10}
source "$(dirname "$0")/korvane_bench.sh"
source "$bench_dir/../tests/e2e/wl_common.sh"

hz=$(getconf CLK_TCK)

# report WHAT SERVER_PID: measures Korvane (KPID) and the server over SECONDS_EACH, then ends Korvane.
report() {
  local what=$1 server=$2 k0 s0 k1 s1
  sleep 2  # the ships are in and fighting
  k0=$(cpu_ticks "$KPID") s0=$(cpu_ticks "$server")
  sleep "$SECONDS_EACH"
  k1=$(cpu_ticks "$KPID") s1=$(cpu_ticks "$server")
  kill -TERM "$KPID"
  wait "$KPID"
  printf '%-34s Korvane %5.1f %%, server %5.1f %%, both %5.1f %% | %s\n' "$what" \
    "$(awk -v d=$((k1 - k0)) -v h="$hz" -v s="$SECONDS_EACH" 'BEGIN { print 100 * d / h / s }')" \
    "$(awk -v d=$((s1 - s0)) -v h="$hz" -v s="$SECONDS_EACH" 'BEGIN { print 100 * d / h / s }')" \
    "$(awk -v d=$((k1 - k0 + s1 - s0)) -v h="$hz" -v s="$SECONDS_EACH" 'BEGIN { print 100 * d / h / s }')" \
    "$(grep 'per second' "$WORK/err" | sed 's/^Korvane: //')"
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ships in 4 20; do
  wl_test "$KORVANE" "$PROBE" "$BUILD/tests/platform/wl_pointer_tool" "$(mktemp -d /tmp/korvane-wlcost.XXXXXX)" >/dev/null
  start_sway 1920x1080 >/dev/null
  start_show --ships "$ships" --report-tick-rate
  report "sway (headless, pixman), $ships ships" "$SWAY_PID"
  run_at_exit
  E2E_AT_EXIT=()

  korvane_setup 1920x1080x24
  start_korvane /s --seed 2026 --ships "$ships" --report-tick-rate
  korvane_window >/dev/null || fail "Korvane's window did not appear"
  report "Xvfb, $ships ships" "$XVFB_PID"
  run_at_exit
  E2E_AT_EXIT=()
done
