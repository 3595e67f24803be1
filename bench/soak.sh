#!/usr/bin/env bash
# A long show under AddressSanitizer and UndefinedBehaviorSanitizer: Korvane --headless plays 100,000 and
# then 1,000,000 ticks with 20 ships at 1920 x 1080. Both must end clean (exit code 0, no sanitizer
# report), and the long one must need no more memory at its peak than the short one: nothing the show
# keeps grows with its length.
# Usage: bench/soak.sh [SANITIZER_BUILD_DIR]   (default: build-sanitize, configured and built when it
# has no Korvane yet). Takes a while: the sanitizers slow a tick down many times, and on a busy shared
# machine the 100,000 ticks alone took half an hour.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
# GNU time reports the peak resident memory of the program it runs.
ensure_packages time

dir=${1:-build-sanitize}
korvane=$dir/bin/Skyrift/Korvane
if [ ! -x "$korvane" ]; then
  cmake -S . -B "$dir" -G Ninja -DSKYRIFT_SANITIZE=ON -DSKYRIFT_TESTS=OFF -DSKYRIFT_BENCH=OFF >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target Korvane
fi
grep -q '^SKYRIFT_SANITIZE:BOOL=ON' "$dir/CMakeCache.txt" || { echo "$dir is not a sanitizer build" >&2; exit 1; }

work=$(mktemp -d /tmp/korvane-soak.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
# A wrecked ship is replaced by a new one, so the show frees and allocates now and then; AddressSanitizer
# keeps freed blocks in a quarantine (256 MiB by default) that would fill for millions of ticks and read as
# growth. Bounded to 1 MiB, it is full long before 100,000 ticks (16 MiB was not), and the comparison sees
# the program.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:quarantine_size_mb=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# soak TICKS: sets PEAK_KB and SECONDS_TAKEN; fails on a non-zero exit or any sanitizer report.
soak() {
  local ticks=$1 log=$work/time.$1
  echo "Korvane --headless: $ticks ticks, 20 ships, 1920x1080 ..."
  if ! /usr/bin/time -v "$korvane" --headless --size 1920x1080 --ships 20 --seed 2026 --ticks "$ticks" \
    2>"$log"; then
    tail -n 40 "$log" >&2
    echo "FAIL: $ticks ticks did not end clean" >&2
    exit 1
  fi
  if grep -qE 'runtime error|ERROR: (Address|Leak)Sanitizer' "$log"; then
    grep -E -A 20 'runtime error|ERROR: (Address|Leak)Sanitizer' "$log" >&2
    echo "FAIL: a sanitizer report after $ticks ticks" >&2
    exit 1
  fi
  PEAK_KB=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$log")
  SECONDS_TAKEN=$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' "$log")
  echo "  clean; peak resident memory ${PEAK_KB} KiB; wall clock ${SECONDS_TAKEN}"
}

soak 100000
short_kb=$PEAK_KB
soak 1000000
long_kb=$PEAK_KB

# The sanitizer's own bookkeeping moves by a few pages from run to run. 1 % of the peak (about 0.9 MiB at
# 1920 x 1080) is what one byte more a tick would add over the 900,000 further ticks; LeakSanitizer, at
# the end, reports what became unreachable.
allowed=$((short_kb / 100))
echo "peak memory: ${short_kb} KiB after 100,000 ticks, ${long_kb} KiB after 1,000,000 (difference $((long_kb - short_kb)) KiB, allowed ${allowed})"
if [ $((long_kb - short_kb)) -gt "$allowed" ]; then
  echo "FAIL: the long show needed more memory than the short one" >&2
  exit 1
fi
echo "ok: both ended clean, and the memory did not grow"
