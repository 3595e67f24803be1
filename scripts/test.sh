#!/usr/bin/env bash
# Builds everything and runs every test through CTest, the end-to-end tests under their own Xvfb included,
# then the fuzz targets over their corpora (build-fuzz, clang).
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

if [ "${SKYRIFT_SANITIZE:-0}" = 1 ]; then
  build build-sanitize -DSKYRIFT_TESTS=ON -DSKYRIFT_SANITIZE=ON -DSKYRIFT_BENCH=OFF
  (cd build-sanitize && ctest --output-on-failure --no-tests=error -j2)
fi
