#!/usr/bin/env bash
# Builds everything and runs every test through CTest, the end-to-end tests under their own Xvfb included,
# then the fuzz targets over their corpora (build-fuzz, clang), then the Windows build, cross-built with
# mingw-w64, and its tests under Wine (SKYRIFT_WINDOWS=0 leaves that out, for a quicker round at a desk).
# SKYRIFT_SANITIZE=1 runs the whole suite a second time on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

# The options are given each time: a build folder configured by run.sh has no tests in its cache.
build build -DSKYRIFT_TESTS=ON -DSKYRIFT_BENCH=ON -DSKYRIFT_SANITIZE=OFF
(cd build && ctest --output-on-failure --no-tests=error -j2)

# The fuzz targets over their corpora, a fixed number of inputs each, in a clang build of their own.
build_fuzz build-fuzz
(cd build-fuzz && ctest --output-on-failure --no-tests=error -j2)

if [ "${SKYRIFT_WINDOWS:-1}" = 1 ]; then
  # The Windows programs, cross-built with mingw-w64; their unit tests and the recorder run under Wine.
  ensure_packages "${WINDOWS_PACKAGES[@]}"
  # (Run through with_wine, where a failing command does not end the script by itself.)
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
  with_wine build-win windows_tests
fi

if [ "${SKYRIFT_SANITIZE:-0}" = 1 ]; then
  build build-sanitize -DSKYRIFT_TESTS=ON -DSKYRIFT_SANITIZE=ON -DSKYRIFT_BENCH=OFF
  (cd build-sanitize && ctest --output-on-failure --no-tests=error -j2)
fi
