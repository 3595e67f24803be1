#!/usr/bin/env bash
# GNOME's one question, whether the saver may see the desktop, asked from Skyrift's options dialog on a
# headless gnome-shell (keys through mutter's remote desktop, the screen read back through the portal):
#  - nothing stored: Alt+A presses the dialog's button, GNOME's question comes up over the dialog
#    (gnome_access_allowed_question.png), Tab and Return answer "Allow": the permission store says yes,
#    nothing of the portal's is left in the home folder, and the dialog's row (read back,
#    gnome_access_allowed.png) says the saver may see the desktop;
#  - the access revoked with README's command: the button asks again; Escape answers "Deny": the store
#    says no and the row (gnome_access_denied.png) says the saver may not see it.
# Escape then closes the dialog, and Skyrift ends with exit code 0.
# As root the session runs as the user korvgnomeaccess (portal_common.sh): not the GNOME test's user,
# which that test removes when it ends, also while this one runs.
# Usage: wl_gnome_access.sh KORVANE PROBE POINTER OUT SKYRIFT
set -uo pipefail
source "$(dirname "$0")/portal_common.sh"
args=("$@")
# The first run copies Skyrift beside the test; the session's runs are started with their own arguments.
case $1 in
  --*) ;;
  *) [ $# = 5 ] || { echo "usage: $0 KORVANE PROBE POINTER OUT SKYRIFT" >&2; exit 2; }
     PORTAL_PROGRAMS=("$(realpath "$5")") args=("${@:1:4}") ;;
esac
portal_session gnomeaccess GNOME "${args[@]}" -- gnome-shell gsettings /usr/libexec/xdg-desktop-portal-gnome -- \
  skyrift_lsan.supp

SKYRIFT=$PROG/skyrift
# A sanitizer build: what the toolkit keeps until the end is not Skyrift's leak.
export LSAN_OPTIONS=suppressions=$PROG/skyrift_lsan.supp
[ -x "$SKYRIFT" ] || fail "no skyrift beside the test"
SHELL_LOG=$RESULTS/gnome-shell.log
at_exit end_session

gsettings set org.gnome.desktop.background picture-uri "file://$PROG/wallpaper.png" &&
  gsettings set org.gnome.desktop.background picture-uri-dark "file://$PROG/wallpaper.png" &&
  gsettings set org.gnome.desktop.background picture-options stretched &&
  gsettings set org.gnome.desktop.notifications show-banners false || fail "cannot set the wallpaper"
start_gnome_shell
echo "ok: gnome-shell $(gnome-shell --version | awk '{print $3}') on $WAYLAND_DISPLAY after $SECONDS s"

# The screen is read back through the portal, which needs the access this test asks for: it is stored
# for each look and forgotten again.
"${TOOL[@]}" allow || fail "cannot store the access to screenshots"
SKIP_TOP=40
desktop_shown() {
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Set \
    org.gnome.Shell OverviewActive '<false>' >/dev/null
  read_back "$1"
  compare_screen "$1" desktop
  [ $((plain * 100)) -ge $((pixels * 98)) ]
}
wait_for 'desktop_shown "$RESULTS/desktop.png"' 300 30 ||
  fail "the screen does not show the wallpaper ($plain of $pixels pixels)"
rm -f "$RESULTS/desktop.png"

stored() {
  gdbus call --session --timeout 5 -d org.freedesktop.impl.portal.PermissionStore \
    -o /org/freedesktop/impl/portal/PermissionStore -m org.freedesktop.impl.portal.PermissionStore.Lookup \
    screenshot screenshot 2>&1
}
says() { stored | grep -qF "{'': ['$1']}"; }
# README's command that revokes the access; with nothing stored it says so (NotFound).
revoke() {
  gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot screenshot "" \
    >"$RESULTS/revoke.out" 2>&1 || grep -q NotFound "$RESULTS/revoke.out" || fail "cannot revoke: $(cat "$RESULTS/revoke.out")"
  stored | grep -q "'': \[" && fail "the access is still stored after the revoke: $(stored)"
  echo "ok: revoked; the store says: $(stored)"
}
press() { "${TOOL[@]}" press "$1" >"$RESULTS/tool.out" 2>&1 || fail "no keys through mutter's remote desktop: $(cat "$RESULTS/tool.out")"; }
# GNOME's question is up while gnome-shell serves its request object.
question_up() {
  gdbus introspect --session -d org.gnome.Shell.Portal -o /org/freedesktop/portal/desktop/request -r 2>/dev/null |
    grep -q 'interface org.freedesktop.impl.portal.Request'
}
# The portal's request is open until its answer goes out to Skyrift, which then reads the store again.
request_open() {
  gdbus introspect --session -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop/request -r 2>/dev/null |
    grep -q 'interface org.freedesktop.portal.Request'
}
# The dialog's window takes the focus when it maps; until then Alt+A reaches nothing, and is pressed again.
ask_from_dialog() {
  local try
  for try in 1 2 3 4 5 6; do
    press 56+30
    wait_for question_up 40 && return 0
  done
  fail "no question from GNOME after Alt+A on the dialog, six times"
}

# case ANSWER-KEYS STORED PICTURE
case_of() {
  local keys=$1 want=$2 picture=$3
  revoke
  NO_AT_BRIDGE=1 GDK_BACKEND=wayland "$SKYRIFT" /c: >"$RESULTS/sky.out" 2>"$RESULTS/err" &
  SKY=$!
  KPIDS+=("$SKY")
  ask_from_dialog
  request_open || fail "GNOME's question is up with no request of the portal's open"
  echo "ok: Alt+A on the dialog brought GNOME's question"
  # A look at the question over the dialog, with the access stored for the look only: the store is
  # emptied again before the answer, which alone then stores what it says.
  "${TOOL[@]}" allow || fail "cannot store the access to screenshots"
  read_back "$RESULTS/${picture%.png}_question.png"
  revoke >/dev/null
  question_up || fail "GNOME's question went away during the look at it"
  for key in $keys; do press "$key"; done
  wait_for '! question_up' 50 || fail "GNOME's question stays after the keys $keys"
  wait_for "says $want" 50 || fail "the store does not say $want: $(stored)"
  echo "ok: the store says $want: $(stored)"
  wait_for '! request_open' 50 || fail "the portal's request stays open after the answer"
  [ "$(leftovers)" = 0 ] || fail "the portal's picture was left in the home folder: $(find "$HOME" -name '*.png')"
  kill -0 "$SKY" 2>/dev/null || fail "Skyrift ended after the answer: $(cat "$RESULTS/err")"
  # The row has read the store again once the portal answered; the look needs the access stored.
  [ "$want" = yes ] || "${TOOL[@]}" allow || fail "cannot store the access to screenshots"
  wait_for 'read_back "$RESULTS/$picture"; compare_screen "$RESULTS/$picture" desktop; [ "$foreign" -ge 20000 ]' 50 10 ||
    fail "no dialog on the screen read back ($foreign pixels not the wallpaper)"
  echo "ok: the dialog read back in $picture ($foreign pixels over the wallpaper)"
  [ "$want" = yes ] || "${TOOL[@]}" deny || fail "cannot store the denial again"
  press 1
  wait_exit "$SKY" 100 || fail "Escape did not close the dialog"
  [ "$EXIT_CODE" = 0 ] || fail "Skyrift ended with exit code $EXIT_CODE: $(cat "$RESULTS/err")"
  ! grep -q . "$RESULTS/err" || echo "note: Skyrift said: $(head -n 5 "$RESULTS/err")"
}

# Allow: the first button of GNOME's question, Deny, has the focus; Tab moves it to Allow.
case_of "15 28" yes gnome_access_allowed.png
case_of "1" no gnome_access_denied.png
# The two dialogs differ in their row's line alone (the top bar's clock left out): the row read the store
# again after each answer.
for answer in allowed denied; do
  /usr/bin/convert "$RESULTS/gnome_access_$answer.png" -crop 1280x680+0+40 +repage "$RESULTS/below_bar_$answer.png" ||
    fail "cannot crop gnome_access_$answer.png"
done
differ=$(/usr/bin/compare -metric AE "$RESULTS/below_bar_allowed.png" "$RESULTS/below_bar_denied.png" null: 2>&1)
rm -f "$RESULTS"/below_bar_*.png
[ "${differ%% *}" -ge 200 ] 2>/dev/null || fail "the row looks the same after Allow and after Deny ($differ pixels differ)"
echo "ok: the row after Allow and after Deny differ in $differ pixels"
[ "$(leftovers)" = 0 ] || fail "pictures were left in the home folder: $(find "$HOME" -name '*.png')"
echo "ok: the GNOME session's part took $SECONDS s"
