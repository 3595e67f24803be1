# Shared by the measuring scripts that drive Korvane on a display. Set BUILD (the test build) first; this
# gives KORVANE and PROBE from it, the end-to-end tests' helpers (tests/e2e/korvane_common.sh, lib.sh with
# it) and the processor time of a process.
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
KORVANE=$BUILD/bin/Skyrift/Korvane PROBE=$BUILD/tests/platform/korvane_probe
source "$bench_dir/../tests/e2e/korvane_common.sh"

# Processor time of a process so far, in clock ticks (user + system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
