# Shared by the end-to-end tests: a private X server for each test, gone when the test ends.
# Source it, then call start_xvfb [WxHxD]; it exports DISPLAY.

# at_exit COMMAND: runs COMMAND when the test ends, however it ends, after those registered before it.
# One trap runs them all, so that no helper replaces another's cleanup.
E2E_AT_EXIT=()
at_exit() {
  local known
  for known in "${E2E_AT_EXIT[@]}"; do [ "$known" = "$1" ] && return 0; done
  E2E_AT_EXIT+=("$1")
  trap run_at_exit EXIT
}
run_at_exit() {
  local command
  for command in "${E2E_AT_EXIT[@]}"; do eval "$command"; done
}

# start_xvfb [WxHxD [tcp]]: "tcp" lets the server listen on TCP as well (for a display reached over the
# network); otherwise it has only its local socket.
start_xvfb() {
  local geometry=${1:-1024x768x24} listen=(-nolisten tcp)
  [ "${2:-}" = tcp ] && listen=(-listen tcp)
  local dir num
  # The server writes its display number into a pipe that no other reader or writer shares.
  dir=$(mktemp -d /tmp/xvfb-start.XXXXXX)
  mkfifo "$dir/fd"
  Xvfb -displayfd 3 -screen 0 "$geometry" "${listen[@]}" -noreset 3>"$dir/fd" 2>/dev/null &
  XVFB_PID=$!
  at_exit stop_xvfb
  # A busy machine may take a while to start a server.
  read -r -t 30 num <"$dir/fd"
  rm -rf "$dir"
  [ -n "${num:-}" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$num"
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  fi
}

# wait_for CONDITION-COMMAND [TENTHS [EVERY]]: polls until the command succeeds or TENTHS tenths of a second
# are up, trying again every EVERY tenths (1; more for a condition that costs, such as a screenshot). The
# time is the clock's, so that a condition that itself takes long (a screenshot of a busy compositor)
# cannot stretch the wait. The command is evaluated in the caller's shell: what it sets stays set, for the
# failure's message. Every wait of the tests goes through here, so that none waits for ever nor a fixed
# time.
wait_for() {
  local cmd=$1 tenths=${2:-50} every=${3:-1} deadline
  deadline=$(($(tenths_now) + tenths))
  while :; do
    eval "$cmd" && return 0
    [ "$(tenths_now)" -lt "$deadline" ] || return 1
    sleep "$((every / 10)).$((every % 10))"
  done
}

# The clock in tenths of a second (the decimal sign of EPOCHREALTIME follows the locale).
tenths_now() {
  local t=${EPOCHREALTIME//[.,]/}
  echo $((10#$t / 100000))
}

# descendants PID: the process ids of every process below PID (its children, theirs, ...), one a line. A test
# finds the programs it started this way, never by name: the machine may run other copies of them.
descendants() {
  ps -e -o pid=,ppid= | awk -v top="$1" '{ parent[$1] = $2 }
    END { for (p in parent) for (q = parent[p]; q > 1; q = parent[q]) if (q == top) { print p; break } }'
}

# process_ended PID: the process has ended, collected or not: an orphan stays a zombie until a reaper that
# may take its time collects it, and kill -0 still finds a zombie.
process_ended() {
  local state
  state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = Z ] || [ "$state" = X ]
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
