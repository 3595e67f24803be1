#!/usr/bin/env bash
# Korvane on KDE's KWin, which copies no output for a client: the desktop comes through the desktop
# portal's Screenshot, which KDE's portal gives without asking. On a virtual KWin whose desktop is a known
# picture (in a fullscreen window: a plain KWin has no wallpaper of its own), Korvane as a saver shows
# the fight over that picture (pure white lightened), says nothing but its first frame and leaves no
# picture of the portal's in the home folder; the screen is read back through the same portal. A key, or
# SIGTERM where the test has no keyboard to give, ends it with exit code 0 and the picture is back.
# As root the session runs as the user korvkde (portal_common.sh). Usage: wl_kde.sh KORVANE PROBE POINTER OUT
set -uo pipefail
source "$(dirname "$0")/portal_common.sh"
# KDE's portal draws its dialogs with Qt's Wayland plugin and Plasma's dialog module, even when it asks
# nothing.
for part in libexec/xdg-desktop-portal-kde qt5/plugins/platforms/libqwayland-generic.so qt5/qml/org/kde/plasma/workspace/dialogs; do
  compgen -G "/usr/lib/*/$part" >/dev/null || { echo "SKIP: no /usr/lib/*/$part"; exit 77; }
done
/usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null || { echo "SKIP: no GTK 3 for python3-gi"; exit 77; }
portal_session kde KDE "$@" -- kwin_wayland -- show_picture.py
at_exit end_session

# kwin_wayland carries a file capability that a container may forbid it (it then does not start at all):
# a copy carries none, and keeps the name, which KWin goes by.
mkdir -p "$XDG_RUNTIME_DIR/bin"
cp /usr/bin/kwin_wayland "$XDG_RUNTIME_DIR/bin/kwin_wayland" || fail "cannot copy kwin_wayland"
"$XDG_RUNTIME_DIR/bin/kwin_wayland" --virtual --width 1280 --height 720 --socket wayland-0 --no-lockscreen \
  >"$RESULTS/kwin.log" 2>&1 &
COMPOSITOR_PID=$!
kwin_up() {
  [ -S "$XDG_RUNTIME_DIR/wayland-0" ] &&
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner org.kde.KWin 2>/dev/null | grep -q true
}
wait_for 'kwin_up || ! kill -0 $COMPOSITOR_PID 2>/dev/null' 300
kwin_up || { tail -n 20 "$RESULTS/kwin.log" >&2; fail "KWin did not come up in 30 s"; }
export WAYLAND_DISPLAY=wayland-0
# The portal's KDE side is started by the bus: it must find the compositor, through Qt's Wayland plugin.
dbus-update-activation-environment WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP=KDE QT_QPA_PLATFORM=wayland ||
  fail "cannot pass the display to the bus"
# KDE's portal writes its pictures into the user's Pictures folder.
mkdir -p "$HOME/Pictures"
GDK_BACKEND=wayland /usr/bin/python3 "$PROG/show_picture.py" "$PROG/wallpaper.png" >"$RESULTS/picture.log" 2>&1 &
KPIDS+=($!)
echo "ok: KWin on wayland-0 after $SECONDS s"

desktop_shown() {
  read_back "$1"
  compare_screen "$1" desktop
  [ $((plain * 100)) -ge $((pixels * 98)) ]
}
wait_for 'desktop_shown "$RESULTS/kde_desktop.png"' 30 ||
  fail "the screen does not show the desktop picture ($plain of $pixels pixels)"
echo "ok: the screen read back through the portal shows the desktop picture ($plain of $pixels pixels)"
[ "$(leftovers)" = 0 ] || fail "the test's own screenshots were left in the home folder: $(find "$HOME" -name '*.png')"

fight_over_desktop kde_fight
if wtype -s 1000 -k Escape 2>"$RESULTS/wtype.err"; then
  wait_exit "$KPID" 30 || fail "a key did not end Korvane"
  how="a key"
else
  echo "(no key to give: $(head -n 1 "$RESULTS/wtype.err"))"
  kill -TERM "$KPID"
  wait_exit "$KPID" 30 || fail "SIGTERM did not end Korvane"
  how=SIGTERM
fi
[ "$EXIT_CODE" = 0 ] || fail "after $how Korvane ended with exit code $EXIT_CODE"
wait_for 'desktop_shown "$RESULTS/kde_after.png"' 20 ||
  fail "after $how the screen does not show the desktop picture again ($plain of $pixels pixels)"
echo "ok: $how ended Korvane with exit code 0 and the desktop picture is back"
echo "ok: the KDE session's part took $SECONDS s"
