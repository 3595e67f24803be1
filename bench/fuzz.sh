#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz for as long as asked, one after the other:
#   bash bench/fuzz.sh [SECONDS per target, default 600] [TARGET...]   (targets: ini picture hex)
# FUZZ_RUNS=N also stops a target after N inputs. Each target's working corpus, log and any crash go to
# out/fuzz/<target>/ (the corpus of the tree only seeds it). A crash file replays with
#   build-fuzz/tests/fuzz/<target>_fuzz <file>
# and, once mended, belongs in tests/fuzz/corpus/<target>/ so that the tests keep trying it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ini picture hex)

ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
build_fuzz build-fuzz

failed=()
for t in "${targets[@]}"; do
  work=out/fuzz/$t
  mkdir -p "$work/corpus" "$work/crashes"
  echo "== $t: up to $seconds s${FUZZ_RUNS:+ or $FUZZ_RUNS inputs}"
  start=$(date +%s)
  set +e
  "build-fuzz/tests/fuzz/${t}_fuzz" -max_total_time="$seconds" ${FUZZ_RUNS:+-runs=$FUZZ_RUNS} -max_len=4096 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/crashes/" \
    "$work/corpus" "tests/fuzz/corpus/$t" >"$work/log" 2>&1
  rc=$?
  set -e
  grep -E "^#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec|broken|ERROR|SUMMARY" \
    "$work/log" || true
  echo "$t: exit $rc after $(($(date +%s) - start)) s; log in $work/log"
  [ "$rc" -eq 0 ] || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]} (crash files in out/fuzz/<target>/crashes/)"
  exit 1
fi
