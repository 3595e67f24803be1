#!/usr/bin/env bash
# A display reached over the network: the server cannot share our memory, so frames go by XPutImage;
# the picture is the same, and the program maps no shared-memory segment. On the local socket it does.
# Usage: korvane_remote.sh KORVANE PROBE OUT
set -uo pipefail
source "$(dirname "$0")/korvane_common.sh"
# A server of its own that also listens on TCP (the usual one has its local socket only).
korvane_test "$1" "$2" "$3" 640x480x24 tcp -- Xvfb xdotool xwininfo import
num=${DISPLAY#:}

sysv_maps() { grep -c SYSV "/proc/$1/maps"; }

for display in ":$num" "127.0.0.1:$num"; do
  DISPLAY=$display start_korvane --ships 12 --shield 2 --seed 11
  korvane_window >/dev/null || fail "$display: Korvane's window did not appear"
  wait_for 'import -window root "$OUT/remote.png" || fail "import"
    compare_shot "$OUT/remote.png" desktop 0 0 640 480
    [ "$foreign" -ge 200 ]' 300 5 || fail "$display: no ships ($foreign pixels drawn)"
  [ $((same * 100)) -ge $((pixels * 85)) ] || fail "$display: only $same of $pixels pixels show the desktop"
  maps=$(sysv_maps "$KPID")
  if [ "$display" = ":$num" ]; then
    [ "$maps" -ge 1 ] || fail "on the local socket Korvane uses no shared memory"
  else
    [ "$maps" = 0 ] || fail "over TCP Korvane maps $maps shared-memory segments"
  fi
  DISPLAY=$display xdotool key a
  wait_exit "$KPID" || fail "$display: a key did not end Korvane"
  [ "$EXIT_CODE" = 0 ] || fail "$display: exit code $EXIT_CODE"
  echo "ok: $display: ships over the desktop ($same of $pixels pixels kept), $maps shared-memory segments"
done
