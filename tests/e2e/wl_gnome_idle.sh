#!/usr/bin/env bash
# skyrift --idle on a headless gnome-shell: mutter's idle monitor starts the show. From a private folder
# laid out as installed (skyrift, and Skyrift/ with Korvane and its frame files), with 0.1 minutes (6 s):
#  - on a session bus without gnome-shell: one line saying there is no idle monitor, exit code 1;
#  - no show before the idle time is up after a key; a show (Korvane) after it;
#  - no second show while one runs, over more than two idle times;
#  - a key (through mutter's remote desktop) ends the show, and after the next idle time a new one starts;
#  - while the session manager (a stand-in) says idle is inhibited, no show, though it was asked;
#  - GNOME's screen shield coming up ends the show, and while it is up no show starts (a stand-in: a
#    headless gnome-shell without a login manager offers no shield);
#  - gnome-shell ends and starts again: the service waits, says so, and watches again;
#  - SIGTERM to the service ends it (exit code 0) and its show.
# The shows are found by process id, below the service's. Usage: wl_gnome_idle.sh KORVANE PROBE SKYRIFT OUT
set -uo pipefail
case ${1:-} in
  --system-bus | --desktop) ;;
  *) SKYRIFT=$(realpath "$3") ;;
esac
# Installed as the package does: skyrift beside the folder Skyrift/ that holds Korvane.
portal_extra_files() {
  mkdir -p "$PROG/inst/Skyrift" &&
    cp "$SKYRIFT" "$PROG/inst/" &&
    cp "$KORVANE" "$(dirname "$KORVANE")"/*.BMP "$PROG/inst/Skyrift/"
}
source "$(dirname "$0")/portal_common.sh"
portal_session gnome_idle GNOME "$@" -- gnome-shell gsettings /usr/libexec/xdg-desktop-portal-gnome -- \
  gnome_session_stand_in.py skyrift_lsan.supp
# A sanitizer build: what the toolkit keeps until the end is not Skyrift's leak.
export LSAN_OPTIONS=suppressions=$PROG/skyrift_lsan.supp

SHELL_LOG=$RESULTS/gnome-shell.log
INST=$PROG/inst
FAIL_PROGRAM="skyrift --idle"
at_exit end_session

# --- no gnome-shell yet: no idle monitor
"$INST/skyrift" --idle 0.1 >"$RESULTS/out" 2>"$RESULTS/err" &
SERVICE=$!
KPIDS+=("$SERVICE")
wait_exit "$SERVICE" 100 || fail "without gnome-shell skyrift --idle did not end within 10 s"
[ "$EXIT_CODE" = 1 ] && [ "$(wc -l <"$RESULTS/err")" = 1 ] &&
  grep -q '^skyrift: no idle monitor (org.gnome.Mutter.IdleMonitor) on the session bus' "$RESULTS/err" ||
  fail "without gnome-shell: exit code $EXIT_CODE and not the one line about the missing idle monitor"
echo "ok: without gnome-shell: exit code 1 and $(cat "$RESULTS/err")"

gsettings set org.gnome.desktop.notifications show-banners false || fail "cannot set GNOME's settings"
start_shell() {
  start_gnome_shell
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Set \
    org.gnome.Shell OverviewActive '<false>' >/dev/null || fail "cannot leave the overview"
}
start_shell
# Screenshots denied: the show runs over black at once, with no question of the portal's over it.
"${TOOL[@]}" deny || fail "cannot store the access to screenshots"
echo "ok: gnome-shell $(gnome-shell --version | awk '{print $3}') on $WAYLAND_DISPLAY after $SECONDS s"


# key: Escape through mutter's remote desktop; the input that makes the session busy again.
# IDLE_AFTER_KEY: mutter's idle time as the key's tool ended, for the lines below.
key() {
  "${TOOL[@]}" key 1 >"$RESULTS/tool.out" 2>&1 || fail "no key through mutter's remote desktop: $(cat "$RESULTS/tool.out")"
  IDLE_AFTER_KEY=$(gdbus call --session --timeout 5 -d org.gnome.Mutter.IdleMonitor -o /org/gnome/Mutter/IdleMonitor/Core \
    -m org.gnome.Mutter.IdleMonitor.GetIdletime 2>&1)
}
# The shows below the service: the "skyrift /s" it started, and Korvane below that.
launchers() { ps -o pid= --ppid "$SERVICE" | tr -d ' '; }
korvanes() {
  local pid
  for pid in $(descendants "$SERVICE"); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$INST/Skyrift/Korvane" ] && ! process_ended "$pid" && echo "$pid"
  done
}
# show_up: exactly one Korvane runs below the service, in SHOW; the launcher above it in LAUNCHER.
show_up() {
  SHOW=$(korvanes) LAUNCHER=$(launchers)
  [ -n "$SHOW" ] && [ "$(wc -w <<<"$SHOW")" = 1 ]
}
no_show() { [ -z "$(launchers)" ] && [ -z "$(korvanes)" ]; }
# show_ended PID...: each has ended.
show_ended() {
  local pid
  for pid in "$@"; do process_ended "$pid" || return 1; done
}

# --- the service: nothing before the idle time, a show after it
key
"$INST/skyrift" --idle 0.1 >"$RESULTS/out" 2>"$RESULTS/err" &
SERVICE=$!
KPIDS+=("$SERVICE")
keyed=$(tenths_now)
wait_for 'grep -q "the show starts after 0.1 minutes" "$RESULTS/out" || process_ended $SERVICE' 50 &&
  ! process_ended "$SERVICE" || fail "the service did not start watching: $(cat "$RESULTS/out")"
# The last key that counted went out a moment before the tool returned (mutter says how long): until
# half a second before the 6 s are up, nothing may start.
idle_ms=$(sed -n 's/^(uint64 \([0-9]*\),)$/\1/p' <<<"$IDLE_AFTER_KEY")
[ -n "$idle_ms" ] && [ "$idle_ms" -le 3000 ] || fail "the key did not make the session busy: idle time $IDLE_AFTER_KEY"
quiet=$(((6000 - idle_ms) / 100 - 5))
wait_for '! no_show' "$quiet" && fail "a show started $(($(tenths_now) - keyed)) tenths of a second after a key, before the idle time"
wait_for show_up 200 || fail "no show within 20 s after the idle time"
echo "ok: no show within $quiet tenths of a second of the key's end (idle then: $idle_ms ms); a show (Korvane $SHOW) $(($(tenths_now) - keyed)) tenths after it"

# --- no second show while it runs (the show itself is no input: the watch does not fire again, and
# were it to, the service starts nothing while its show runs)
first_show=$SHOW first_launcher=$LAUNCHER
wait_for '! show_up || [ "$SHOW" != "$first_show" ] || [ "$LAUNCHER" != "$first_launcher" ]' 150 &&
  fail "over 15 s the show changed: Korvane '$SHOW' (was $first_show), launcher '$LAUNCHER' (was $first_launcher)"
echo "ok: over 15 s the one show ran on, and no other"

# --- a key ends it; after the next idle time a new one starts
key
kill -0 "$first_show" 2>/dev/null && ! wait_for "show_ended $first_show" 30 && key
wait_for "show_ended $first_show $first_launcher" 100 || fail "a key did not end the show (Korvane $first_show)"
keyed=$(tenths_now)
echo "ok: a key ended the show (idle time then: $IDLE_AFTER_KEY ms)"
wait_for show_up 200 || fail "no new show within 20 s of the key that ended the last"
[ "$SHOW" != "$first_show" ] || fail "the same show?"
echo "ok: a new show (Korvane $SHOW) $(($(tenths_now) - keyed)) tenths of a second after the key"

# --- idle inhibited: no show, though the session manager was asked. Until now there was neither a session
# manager nor a screen shield on the bus (neither inhibits); they come while the service runs.
/usr/bin/python3 "$PROG/gnome_session_stand_in.py" "$RESULTS/inhibit" "$RESULTS/asked" "$RESULTS/manager-ready" &
KPIDS+=("$!")
wait_for '[ -e "$RESULTS/manager-ready" ]' 100 || fail "the stand-ins of the session manager and the screen shield did not start"
touch "$RESULTS/inhibit"
: >"$RESULTS/asked"
second_show=$SHOW second_launcher=$LAUNCHER
key
kill -0 "$second_show" 2>/dev/null && ! wait_for "show_ended $second_show" 30 && key
wait_for "show_ended $second_show $second_launcher" 100 || fail "a key did not end the show (Korvane $second_show)"
wait_for 'grep -q "^8 inhibited" "$RESULTS/asked"' 200 || fail "the session manager was not asked within 20 s of a key"
wait_for '! no_show' 30 && fail "a show started while idle was inhibited"
echo "ok: with idle inhibited the session manager was asked ($(head -n 1 "$RESULTS/asked")) and no show started"

# --- GNOME's screen shield comes up: the show ends, and none starts while the shield is up
rm -f "$RESULTS/inhibit"
key
wait_for show_up 200 || fail "no show within 20 s of a key once idle was no longer inhibited"
shield() {
  gdbus call --session --timeout 5 -d org.gnome.ScreenSaver -o /org/gnome/ScreenSaver -m "org.gnome.ScreenSaver.$@"
}
shield SetActive true >/dev/null || fail "cannot bring up GNOME's screen shield"
wait_for "show_ended $SHOW $LAUNCHER" 100 || fail "the screen shield came up and the show (Korvane $SHOW) ran on"
[ "$(shield GetActive)" = "(true,)" ] || fail "the screen shield is not up: $(shield GetActive)"
echo "ok: GNOME's screen shield came up and the show ended"
: >"$RESULTS/asked"
key
wait_for '[ -s "$RESULTS/asked" ]' 200 || fail "the watch did not fire within 20 s of a key under the shield"
wait_for '! no_show' 30 && fail "a show started while the screen shield was up"
echo "ok: under the screen shield the watch fired and no show started"
shield SetActive false >/dev/null || fail "cannot take GNOME's screen shield down"

# --- gnome-shell ends and starts again: the service waits for the idle monitor and watches again
kill -TERM "$COMPOSITOR_PID"
wait_for "process_ended $COMPOSITOR_PID" 100 || kill -KILL "$COMPOSITOR_PID"
wait "$COMPOSITOR_PID" 2>/dev/null
wait_for 'grep -q "^skyrift: the idle monitor left the session bus" "$RESULTS/err"' 50 ||
  fail "the service did not notice that the idle monitor left"
process_ended "$SERVICE" && fail "the service ended with gnome-shell"
start_shell
wait_for 'grep -q "^skyrift: the idle monitor is back: watching again" "$RESULTS/err"' 50 ||
  fail "the service did not watch again when gnome-shell was back"
echo "ok: gnome-shell ended and started again ($SECONDS s in); the service waited and watches again"

# --- SIGTERM ends the service and its show
key
wait_for show_up 200 || fail "no show within 20 s of a key once the screen shield was down and gnome-shell back"
kill -TERM "$SERVICE"
wait_exit "$SERVICE" 100 || fail "SIGTERM did not end the service within 10 s"
[ "$EXIT_CODE" = 0 ] || fail "after SIGTERM the service ended with exit code $EXIT_CODE"
wait_for "show_ended $SHOW $LAUNCHER" 50 || fail "the service's SIGTERM left its show (Korvane $SHOW) running"
echo "ok: SIGTERM ended the service with exit code 0, and its show"
# The service itself said only that the idle monitor went and came back (the shows' lines are Korvane's).
said=$(grep -v '^Korvane: ' "$RESULTS/err")
[ "$said" = "skyrift: the idle monitor left the session bus: waiting for it to come back
skyrift: the idle monitor is back: watching again" ] || fail "the service said more than the idle monitor's going and coming: $said"
echo "ok: the service said only that; the shows said: $(grep '^Korvane: ' "$RESULTS/err" | sort -u)"
echo "ok: the GNOME session's part took $SECONDS s"
