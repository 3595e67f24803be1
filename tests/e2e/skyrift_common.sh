# Shared by Skyrift's end-to-end tests. Source after lib.sh.

FAIL_PROGRAM=Skyrift

# GTK without the accessibility bus and the session's settings; a sanitizer build keeps quiet about what
# GTK and its libraries leave behind at exit.
quiet_gtk() {
  export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "${BASH_SOURCE[0]}")/skyrift_lsan.supp"
}

# A settings folder of the test's own: $XDG_CONFIG_HOME/Norvello/Skyrift/Skyrift.ini is $SETTINGS.
private_settings() {
  WORK=$(mktemp -d /tmp/skyrift-e2e.XXXXXX)
  export XDG_CONFIG_HOME=$WORK/config HOME=$WORK/home
  mkdir -p "$HOME"
  SETTINGS=$XDG_CONFIG_HOME/Norvello/Skyrift/Skyrift.ini
}

# The id of the one visible window named exactly NAME, once it appears (empty after TENTHS).
find_window() {
  local name=$1 id=
  wait_for 'id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1); [ -n "$id" ]' "${2:-150}" &&
    echo "$id"
}

# The ids of the visible windows on the screen, the root window not counted.
visible_windows() {
  local root
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  xdotool search --onlyvisible --name '' 2>/dev/null | while read -r id; do
    [ "$id" = "$((root))" ] || echo "$id"
  done
}

# wait_exit PID [TENTHS]: waits for a background job of this shell to end and sets EXIT_CODE; kills it and
# fails when it has not ended in time.
wait_exit() {
  local pid=$1
  if wait_for "process_ended $pid" "${2:-200}"; then
    EXIT_CODE=0
    wait "$pid" || EXIT_CODE=$?
    return 0
  fi
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 1
}
