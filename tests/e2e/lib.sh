# Shared by the end-to-end tests: a private X server for each test, gone when the test ends.
# Source it, then call start_xvfb [WxHxD]; it exports DISPLAY.

start_xvfb() {
  local geometry=${1:-1024x768x24}
  local fifo
  fifo=$(mktemp -u /tmp/xvfb-fd.XXXXXX)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  XVFB_PID=$!
  local num
  read -r -t 10 num <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$num"
  trap stop_xvfb EXIT
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  fi
}

# wait_for CONDITION-COMMAND [TENTHS]: polls until the command succeeds or the time is up.
wait_for() {
  local cmd=$1 tenths=${2:-50}
  while [ "$tenths" -gt 0 ]; do
    eval "$cmd" && return 0
    sleep 0.1
    tenths=$((tenths - 1))
  done
  return 1
}

# need_tools TOOL...: exits with 77 (skipped) when a tool the test cannot do without is not installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# fail MESSAGE: ends the test, with the end of the program's standard error ($WORK/err) when there is
# one; FAIL_PROGRAM names the program.
fail() {
  echo "FAIL: $*" >&2
  if [ -s "${WORK:-}/err" ]; then
    echo "standard error of ${FAIL_PROGRAM:-the program}:" >&2
    tail -n 20 "$WORK/err" >&2
  fi
  exit 1
}
