#!/usr/bin/env bash
# Korvane over two outputs of scales 2 and 1: the show is one picture at scale 2, and the scale-1 output
# gets buffers of its own pixels, every second pixel of its part. It shows its desktop at its own pixels,
# as sharp as it is, not halved by the compositor. Usage: wl_mixed.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/wl_common.sh"
wl_test "$1" "$2" "$3" "$4" -- wtype

start_sway '1280x960*2:fine' '640x480:fine'
start_show

# Every output shows its part of the desktop at its own pixels, the dense one as wl_scale.sh has it.
for i in 0 1; do
  shot "$OUT/wl_mixed_$i.png" "$i"
  compare_output "$OUT/wl_mixed_$i.png" "$i"
  [ $((same * 100)) -ge $((pixels * 85)) ] ||
    fail "output $i shows only $same of $pixels pixels of its desktop at its own pixels: resampled?"
  echo "ok: output $i shows $same of $pixels pixels of the sharp desktop (${width}x$height)"
done

key Escape
ended "a key"
echo "ok: a key ended Korvane with exit code 0 ($SECONDS s)"
