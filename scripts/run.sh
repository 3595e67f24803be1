#!/usr/bin/env bash
# Builds the saver and starts it on your display; any key, click or mouse movement ends it.
# Without a display it plays a short show headless and tells where its last frame is.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}"
build build -DSKYRIFT_TESTS=OFF -DSKYRIFT_BENCH=OFF -DSKYRIFT_SANITIZE=OFF

if [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${DISPLAY:-}" ]; then
  echo "Starting the saver on display ${WAYLAND_DISPLAY:-$DISPLAY}: any key, click or mouse movement ends it."
  exec build/bin/skyrift /s
fi

mkdir -p out
frame=$PWD/out/show.png
echo "No display (neither WAYLAND_DISPLAY nor DISPLAY is set): playing a short show headless instead."
build/bin/Skyrift/Korvane --headless --size 1280x720 --ticks 2500 --seed 2026 --frame-out "$frame"
echo "The last frame of the show is $frame"
