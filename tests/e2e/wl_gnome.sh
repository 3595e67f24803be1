#!/usr/bin/env bash
# Korvane on GNOME, whose compositor copies no output for a client: the desktop comes through the desktop
# portal's Screenshot. On a headless gnome-shell with a known wallpaper, each case runs Korvane as a saver
# and reads the screen back through the same portal:
#  - access stored as allowed: the fight over the wallpaper (pure white lightened), no line on standard
#    error, the portal's file removed from the home folder; a key (through mutter's remote desktop) ends
#    it with exit code 0 and the wallpaper is back;
#  - access stored as denied: within a few seconds the fight over black, and one line saying why;
#  - no access stored (the portal's dialog waits for a click that never comes): within a few seconds the
#    show, and one line saying why; once a key has answered the dialog, which stays, a key ends it.
# As root the session runs as the user korvgnome (portal_common.sh). Usage: wl_gnome.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/portal_common.sh"
portal_session gnome GNOME "$@" -- gnome-shell gsettings /usr/libexec/xdg-desktop-portal-gnome

SHELL_LOG=$RESULTS/gnome-shell.log
at_exit end_session

gsettings set org.gnome.desktop.background picture-uri "file://$PROG/wallpaper.png" &&
  gsettings set org.gnome.desktop.background picture-uri-dark "file://$PROG/wallpaper.png" &&
  gsettings set org.gnome.desktop.background picture-options stretched &&
  # The notice that the screen lock needs the display manager would stay over the desktop.
  gsettings set org.gnome.desktop.notifications show-banners false || fail "cannot set the wallpaper"
start_gnome_shell
echo "ok: gnome-shell $(gnome-shell --version | awk '{print $3}') on $WAYLAND_DISPLAY after $SECONDS s"

"${TOOL[@]}" allow || fail "cannot store the access to screenshots"
# The top bar shows over the desktop.
SKIP_TOP=40
# A new session opens with the overview: left until the plain wallpaper shows (each look takes a moment).
desktop_shown() {
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Set \
    org.gnome.Shell OverviewActive '<false>' >/dev/null
  read_back "$1"
  compare_screen "$1" desktop
  [ $((plain * 100)) -ge $((pixels * 98)) ]
}
wait_for 'desktop_shown "$RESULTS/desktop.png"' 30 ||
  fail "the screen does not show the wallpaper ($plain of $pixels pixels)"
echo "ok: the screen read back through the portal shows the wallpaper ($plain of $pixels pixels below the top bar)"
[ "$(leftovers)" = 0 ] || fail "the test's own screenshots were left in the home folder: $(find "$HOME" -name '*.png')"

# key: Escape through mutter's remote desktop.
key() { "${TOOL[@]}" key 1 >"$RESULTS/tool.out" 2>&1 || fail "no key through mutter's remote desktop: $(cat "$RESULTS/tool.out")"; }

# --- access allowed: the fight over the wallpaper
fight_over_desktop gnome_fight
key
wait_exit "$KPID" 30 || fail "a key did not end Korvane"
[ "$EXIT_CODE" = 0 ] || fail "after a key Korvane ended with exit code $EXIT_CODE"
wait_for 'desktop_shown "$RESULTS/after.png"' 20 ||
  fail "after a key the screen does not show the wallpaper again ($plain of $pixels pixels)"
echo "ok: a key ended Korvane with exit code 0 and the wallpaper is back"

# --- access denied, or asked for with nobody to answer: over black, within a few seconds, one line
for access in deny forget; do
  case $access in
    deny) what="access denied" why="refused the screenshot" ;;
    forget) what="no access stored" why="gave no screenshot within 2 s" ;;
  esac
  "${TOOL[@]}" "$access" || fail "cannot store: $what"
  started=$SECONDS
  start_show
  took=$((SECONDS - started))
  # The whole start, gnome-shell's placing of the window included; the portal is given 2 s of it.
  [ "$took" -le 6 ] || fail "with $what the first frame took $took s"
  lines=$(grep -vc 'first frame shown' "$RESULTS/err")
  grep -qx "Korvane: the Wayland compositor lets no program read the desktop (no wlr screencopy) and the desktop portal $why: the show runs over black" "$RESULTS/err" &&
    [ "$lines" = 1 ] || fail "with $what Korvane did not say in one line why it runs over black: $(head -n 3 "$RESULTS/err")"
  echo "ok: $what: first frame after $took s, $(grep -v 'first frame shown' "$RESULTS/err")"
  if [ "$access" = deny ]; then
    "${TOOL[@]}" allow || fail "cannot store the access to screenshots"
    fight_shown black gnome_deny
    key
  else
    # The portal's question stays up after Korvane gave up on it, over the show (dimmed) and holding the
    # keyboard: a key answers it (a denial), the next reaches Korvane.
    key
    kill -0 "$KPID" 2>/dev/null && key
  fi
  wait_exit "$KPID" 30 || fail "with $what a key did not end Korvane"
  [ "$EXIT_CODE" = 0 ] || fail "with $what Korvane ended with exit code $EXIT_CODE after a key"
  echo "ok: with $what a key ended Korvane with exit code 0"
done
echo "ok: the GNOME session's part took $SECONDS s"
