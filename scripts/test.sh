#!/usr/bin/env bash
# Builds everything and runs every test through CTest, the end-to-end tests under their own Xvfb included,
# then the fuzz targets over their corpora (build-fuzz, clang), then the Windows build, cross-built with
# mingw-w64, and its tests under Wine (SKYRIFT_WINDOWS=0 leaves that out, for a quicker round at a desk).
# SKYRIFT_SANITIZE=1 runs the whole suite a second time on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. Every step runs even when one before it failed; the last line says whether
# everything passed, and the exit code is 0 only then.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

VERDICTS=() FAILED=0 PASSED_TESTS=0 FAILED_TESTS=0

# step NAME COMMAND...: runs one step to its end and notes its result for the verdict: CTest's count of
# passed tests, or why the step failed.
step() {
  local name=$1 log rc summary failed total
  shift
  log=$(mktemp)
  "$@" | tee "$log"
  rc=${PIPESTATUS[0]}
  # CTest's summary: "100% tests passed, 0 tests failed out of 354".
  summary=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests* failed out of \([0-9]*\)$/\1 \2/p' "$log" | tail -n 1)
  rm -f "$log"
  if [ -n "$summary" ]; then
    read -r failed total <<<"$summary"
    PASSED_TESTS=$((PASSED_TESTS + total - failed)) FAILED_TESTS=$((FAILED_TESTS + failed))
    if [ "$rc" = 0 ]; then
      VERDICTS+=("$name $((total - failed))/$total")
    else
      VERDICTS+=("$name $((total - failed))/$total ($failed failed)")
    fi
  else
    VERDICTS+=("$name did not get to its tests (exit code $rc)")
    [ "$rc" != 0 ] || rc=1
  fi
  [ "$rc" = 0 ] || FAILED=1
}

verdict() {
  local joined
  joined=$(printf ', %s' "${VERDICTS[@]}")
  echo
  echo "Tests: $PASSED_TESTS passed, $FAILED_TESTS failed"
  if [ "$FAILED" = 0 ]; then
    echo "All tests passed: ${joined#, }"
  else
    echo "FAILED: ${joined#, }"
  fi
}

if ! ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"; then
  echo "FAILED: the packages the build and the tests need could not be installed"
  exit 1
fi

# The options are given each time: a build folder configured by run.sh has no tests in its cache.
native_tests() {
  build build -DSKYRIFT_TESTS=ON -DSKYRIFT_BENCH=ON -DSKYRIFT_SANITIZE=OFF &&
    (cd build && ctest --output-on-failure --no-tests=error -j2)
}
step build native_tests

# The fuzz targets over their corpora, a fixed number of inputs each, in a clang build of their own.
fuzz_tests() {
  build_fuzz build-fuzz && (cd build-fuzz && ctest --output-on-failure --no-tests=error -j2)
}
step fuzz fuzz_tests

if [ "${SKYRIFT_WINDOWS:-1}" = 1 ]; then
  # The Windows programs, cross-built with mingw-w64; their unit tests and the recorder run under Wine.
  windows_tests() {
    build build-win -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DSKYRIFT_TESTS=ON -DSKYRIFT_BENCH=OFF ||
      return 1
    # The zip and the installer, which the release tests unpack and install.
    cmake --build build-win --target package || return 1
    # Now and then Wine fails to start a program: the test fails within tens of milliseconds and prints
    # nothing. Such a test gets a second try; the first failure stays in the output, and a test that
    # fails twice still fails the run.
    (cd build-win && ctest --output-on-failure --no-tests=error -j2 --repeat until-pass:2)
  }
  # Wine first: with_wine starts its server. (A step runs in a pipeline's subshell: Wine's environment
  # stays with the Windows step.)
  if ensure_packages "${WINDOWS_PACKAGES[@]}"; then
    step Windows with_wine build-win windows_tests
  else
    VERDICTS+=("Windows did not get its packages") FAILED=1
  fi
fi

if [ "${SKYRIFT_SANITIZE:-0}" = 1 ]; then
  sanitizer_tests() {
    build build-sanitize -DSKYRIFT_TESTS=ON -DSKYRIFT_SANITIZE=ON -DSKYRIFT_BENCH=OFF &&
      (cd build-sanitize && ctest --output-on-failure --no-tests=error -j2)
  }
  step sanitizer sanitizer_tests
fi

verdict
exit "$FAILED"
