#!/usr/bin/env bash
# The Debian package as a user meets it: "cpack -G DEB" gives skyrift_<version>_<arch>.deb with the layout
# below, stripped programs, a changelog, a copyright file, and a Depends that names the package of every
# library the programs link, and lintian reports no error. Installed (dpkg -i as root when CI=true or
# SKYRIFT_TEST_DPKG_INSTALL=1, else unpacked with dpkg -x into a temporary root), "man korvane" and
# "man skyrift" work, and after korvane-xscreensaver-enable,
# run once by an unprivileged user without a ~/.xscreensaver, the real daemon runs Korvane on
# "xscreensaver-command -activate" (its log names it), over the desktop, and a key press ends it. The daemon
# runs the package's Korvane, not one installed before; the test finds its programs as the daemon's
# descendants, never by name: the machine may run other copies of the saver.
# Usage: skyrift_package.sh BUILD_DIR PROBE OUT
set -uo pipefail
BUILD=$(realpath "$1") PROBE=$2 OUT=$3
KORVANE=$BUILD/bin/Skyrift/Korvane
here=$(dirname "$0")
source "$here/korvane_common.sh"
need_tools cpack dpkg-deb dpkg-shlibdeps dpkg-query ldd readelf python3 man Xvfb xscreensaver xscreensaver-command xdotool import ps
korvane_setup
# What this test changed on the system goes again when it ends.
remove_package= created_user=
package_cleanup() {
  if [ -n "$created_user" ]; then
    pkill -u skyriftpkg 2>/dev/null
    wait_for '! pgrep -u skyriftpkg >/dev/null' 50
    userdel skyriftpkg 2>/dev/null
  fi
  [ -z "$remove_package" ] || dpkg -r skyrift >/dev/null 2>&1
}
trap 'korvane_cleanup; package_cleanup' EXIT

# --- The package --------------------------------------------------------------------------------------
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
arch=$(dpkg --print-architecture)
(cd "$BUILD" && cpack -G DEB -B "$WORK/pkg") >"$WORK/cpack.log" 2>&1 ||
  { tail -n 20 "$WORK/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$WORK/pkg/skyrift_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$WORK/pkg")"
cp "$deb" "$OUT/" 2>/dev/null
echo "ok: cpack -G DEB made $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# Every file of the package, with its kind: x program, f plain file, l link (and where it points).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {
    kind = substr($1, 1, 1) == "l" ? "l" : (substr($1, 4, 1) == "x" ? "x" : "f")
    path = $6; for (i = 7; i <= NF; i++) path = path " " $i
    print kind " " path }' | sort >"$WORK/layout"
{
  echo "l ./usr/bin/skyrift -> ../libexec/skyrift/skyrift"
  echo "x ./usr/bin/korvane-xscreensaver-enable"
  echo "x ./usr/libexec/skyrift/skyrift"
  echo "x ./usr/libexec/skyrift/Skyrift/Korvane"
  for frame in KADR{1..10}.BMP CRATER{1..4}.BMP; do echo "f ./usr/libexec/skyrift/Skyrift/$frame"; done
  echo "l ./usr/libexec/xscreensaver/korvane -> ../skyrift/Skyrift/Korvane"
  echo "f ./usr/share/xscreensaver/config/korvane.xml"
  echo "f ./usr/share/applications/skyrift.desktop"
  echo "f ./usr/share/applications/screensavers/korvane.desktop"
  echo "f ./usr/share/man/man1/skyrift.1.gz"
  echo "f ./usr/share/man/man1/korvane-xscreensaver-enable.1.gz"
  echo "f ./usr/share/man/man6/korvane.6.gz"
  echo "f ./usr/share/doc/skyrift/copyright"
  echo "f ./usr/share/doc/skyrift/changelog.gz"
} | sort >"$WORK/expected"
diff "$WORK/expected" "$WORK/layout" >"$WORK/layout.diff" ||
  fail "the package's files differ from the layout (< expected, > in the package):
$(cat "$WORK/layout.diff")"
echo "ok: the package holds exactly the layout: libexec/skyrift/{skyrift,Skyrift/}, bin/skyrift a link, the hack, man pages, menu entries, doc"

dpkg-deb -f "$deb" Package Version Architecture Depends Section Maintainer >"$WORK/control"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version $(dpkg-deb -f "$deb" Version), not $version"
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',' '\n' <<<"$depends" | sed -e 's/^ *//' -e 's/ .*//')
for lib in libc6 libx11-6 libxext6 libgtk-3-0 libstdc++6 python3; do
  grep -qxF "$lib" <<<"$depends_names" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 5 ] || fail "no long description: $(dpkg-deb -f "$deb" Description)"

root=$WORK/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
# Every library that a program of the package names (NEEDED) belongs to a package that Depends names: the
# package cannot install where its programs would not start.
libraries=0
for program in usr/libexec/skyrift/skyrift usr/libexec/skyrift/Skyrift/Korvane; do
  ldd "$root/$program" >"$WORK/ldd" 2>&1 || fail "ldd $program: $(cat "$WORK/ldd")"
  for soname in $(readelf -d -W "$root/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
    # The file the loader takes, then the package that installed it (by the name it was installed under).
    file=$(awk -v name="$soname" '$1 == name && $2 == "=>" { print $3; exit }' "$WORK/ldd")
    [ -f "$file" ] || fail "$program needs $soname, which the loader does not find here"
    owner=$(dpkg -S "$file" 2>/dev/null || dpkg -S "$(realpath "$file")" 2>/dev/null) ||
      fail "no package installed $file ($soname, needed by $program)"
    owner=${owner%%:*}
    grep -qxF "$owner" <<<"$depends_names" || fail "$program needs $soname from $owner, which Depends lacks: $depends"
    libraries=$((libraries + 1))
  done
done
[ "$libraries" -ge 5 ] || fail "only $libraries libraries found in the programs"
echo "ok: Depends names the package of each of the $libraries libraries the programs need: $depends"
for program in usr/libexec/skyrift/skyrift usr/libexec/skyrift/Skyrift/Korvane; do
  sections=$(readelf -S -W "$root/$program" | grep -oE '\.(symtab|debug_[a-z]+)' | sort -u | tr '\n' ' ')
  [ -z "$sections" ] || fail "$program is not stripped: $sections"
done
echo "ok: the programs are stripped"

changelog_version=$(zcat "$root/usr/share/doc/skyrift/changelog.gz" | dpkg-parsechangelog -l- -SVersion) ||
  fail "the changelog does not parse"
[ "$changelog_version" = "$version" ] || fail "the changelog's latest version is $changelog_version, not $version"
grep -q '^License: Expat' "$root/usr/share/doc/skyrift/copyright" &&
  grep -q '^Copyright: .*Norvello' "$root/usr/share/doc/skyrift/copyright" || fail "the copyright file lacks the licence"
echo "ok: changelog.gz ($changelog_version) and copyright (Expat, Norvello)"

if command -v lintian >/dev/null 2>&1; then
  # Lintian leaves a cache file of its own under TMPDIR: it goes with the test's folder.
  mkdir -p "$WORK/tmp"
  TMPDIR=$WORK/tmp lintian --fail-on error --pedantic -I "$deb" >"$WORK/lintian.log" 2>&1
  rc=$?
  grep -v 'running with root privileges' "$WORK/lintian.log" | sed 's/^/  lintian: /'
  [ "$rc" = 0 ] || fail "lintian reports errors"
  echo "ok: lintian reports no error"
else
  echo "info: lintian is not installed; not run"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  for entry in "$root/usr/share/applications/skyrift.desktop" "$root/usr/share/applications/screensavers/korvane.desktop"; do
    desktop-file-validate "$entry" >"$WORK/validate.log" 2>&1 || fail "desktop-file-validate $(basename "$entry"): $(cat "$WORK/validate.log")"
  done
  grep -q '^Exec=skyrift /c:$' "$root/usr/share/applications/skyrift.desktop" || fail "the menu entry does not run skyrift /c:"
  grep -q '^Exec=/usr/libexec/xscreensaver/korvane --root$' "$root/usr/share/applications/screensavers/korvane.desktop" ||
    fail "korvane.desktop names another program: $(grep Exec "$root/usr/share/applications/screensavers/korvane.desktop")"
  echo "ok: both desktop entries are valid"
fi

# --- Installed ----------------------------------------------------------------------------------------
installed_before=
if [ "$(id -u)" = 0 ] && { [ "${CI:-}" = true ] || [ "${SKYRIFT_TEST_DPKG_INSTALL:-0}" = 1 ]; }; then
  dpkg-query -W -f='${Status}' skyrift 2>/dev/null | grep -q 'install ok installed' && installed_before=1
  [ -n "$installed_before" ] || remove_package=1
  dpkg -i "$deb" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i"; }
  prefix=
  mandir=/usr/share/man
  echo "ok: dpkg -i installed the package"
else
  prefix=$root
  mandir=$root/usr/share/man
  echo "info: unpacked into $root (dpkg -i only as root with CI=true or SKYRIFT_TEST_DPKG_INSTALL=1)"
fi

for page in skyrift:1 korvane:6 korvane-xscreensaver-enable:1 Korvane:6; do
  name=${page%:*} section=${page#*:}
  file=$(man -M "$mandir" -w "$name" 2>/dev/null)
  [ "$file" = "$mandir/man$section/${name,,}.$section.gz" ] || fail "man -w $name gives '$file'"
  man -M "$mandir" "$name" 2>"$WORK/man.err" | grep -q "^NAME" || fail "man $name shows nothing: $(cat "$WORK/man.err")"
  [ -s "$WORK/man.err" ] && fail "man $name warns: $(cat "$WORK/man.err")"
done
if [ -z "$prefix" ]; then
  man korvane | grep -q 'Korvane' && man skyrift | grep -q 'skyrift' || fail "man korvane / man skyrift without -M"
fi
echo "ok: man skyrift, man korvane (also as Korvane) and man korvane-xscreensaver-enable show their pages"

# The hack is a link: Korvane resolves it and finds its frame files beside its real file, from any
# folder (the set-up tick loads them or the show fails). A copy without them fails, so the check can.
mkdir -p "$WORK/empty"
(cd "$WORK/empty" && "$prefix/usr/libexec/xscreensaver/korvane" --headless --ticks 3) >"$WORK/hack.out" 2>&1 ||
  fail "the hack through its link does not find its frame files: $(cat "$WORK/hack.out")"
cp "$prefix/usr/libexec/skyrift/Skyrift/Korvane" "$WORK/empty/korvane-copy"
(cd "$WORK/empty" && ./korvane-copy --headless --ticks 3) >"$WORK/hack.out" 2>&1 &&
  fail "a copy of Korvane without its frame files played a show"
grep -q 'KADR1.BMP' "$WORK/hack.out" || fail "a copy without frame files said: $(cat "$WORK/hack.out")"
echo "ok: through the link in the hack folder Korvane finds its frame files (a lone copy does not)"

# --- The X screen saver, as an unprivileged user ------------------------------------------------------
DHOME=$WORK/daemon-home
mkdir -p "$DHOME/.config/Norvello/Skyrift"
# Settings of Skyrift's own that the daemon's run must not take.
printf '[Phisics]\nShipsNumber=20\nShieldEnergy=20\n' >"$DHOME/.config/Norvello/Skyrift/Skyrift.ini"
chmod -R a+rX "$WORK"
if [ "$(id -u)" = 0 ]; then
  need_tools setpriv useradd
  if ! id skyriftpkg >/dev/null 2>&1; then
    # A system account without a home of its own.
    useradd -M -r -s /usr/sbin/nologin skyriftpkg || fail "cannot create the user skyriftpkg"
    created_user=1
  fi
  chown -R skyriftpkg "$DHOME"
  USER_ID=$(id -u skyriftpkg)
  as_user() { setpriv --reuid=skyriftpkg --regid=skyriftpkg --init-groups -- "$@"; }
else
  USER_ID=$(id -u)
  as_user() { "$@"; }
fi
user_env=(env HOME="$DHOME" XDG_CONFIG_HOME="$DHOME/.config" DISPLAY="$DISPLAY")

as_user "${user_env[@]}" "$prefix/usr/bin/korvane-xscreensaver-enable" >"$WORK/enable.out" 2>&1 ||
  fail "korvane-xscreensaver-enable: $(cat "$WORK/enable.out")"
[ -f "$DHOME/.xscreensaver" ] || fail "korvane-xscreensaver-enable made no ~/.xscreensaver"
grep -qE '^[[:space:]]*(programs:)?[[:space:]]*korvane --root' "$DHOME/.xscreensaver" ||
  fail "no 'korvane --root' in the ~/.xscreensaver made: $(cat "$DHOME/.xscreensaver")"
if [ -n "$prefix" ]; then
  # The daemon puts its own folder of hacks first on the hack's path, where an installed package's korvane
  # would stand in for the unpacked one: unpacked, the hack is named by its path.
  sed -i "s|^\([[:space:]]*\)korvane --root|\1$prefix/usr/libexec/xscreensaver/korvane --root|" "$DHOME/.xscreensaver"
  grep -qF "$prefix/usr/libexec/xscreensaver/korvane --root" "$DHOME/.xscreensaver" ||
    fail "cannot name the unpacked hack in ~/.xscreensaver: $(cat "$DHOME/.xscreensaver")"
fi
echo "ok: korvane-xscreensaver-enable: $(head -n 1 "$WORK/enable.out")"

daemon_log() {
  echo "daemon log:" >&2
  tail -n 25 "$WORK/daemon.log" >&2
}
as_user "${user_env[@]}" xscreensaver -no-splash -verbose >"$WORK/daemon.log" 2>&1 &
DAEMON=$!
KPIDS+=("$DAEMON")
wait_for "xscreensaver-command -version >/dev/null 2>&1" 150 || { daemon_log; fail "the daemon did not start"; }
echo "ok: the daemon runs as user $USER_ID"

# The daemon's hacks among its descendants: korvane started as "[PATH/]korvane --root".
daemon_hacks() {
  local pid
  for pid in $(descendants "$DAEMON"); do
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qE '^([^ ]*/)?korvane --root' && echo "$pid"
  done
}
xscreensaver-command -activate >/dev/null || { daemon_log; fail "xscreensaver-command -activate"; }
hack=
wait_for 'hack=$(daemon_hacks | head -n 1); [ -n "$hack" ]' 150 || { daemon_log; fail "the daemon did not start korvane"; }
KPIDS+=("$hack")
expected_exe=$(readlink -f "$prefix/usr/libexec/skyrift/Skyrift/Korvane")
[ "$(readlink "/proc/$hack/exe")" = "$expected_exe" ] || fail "the daemon ran $(readlink "/proc/$hack/exe"), not $expected_exe"
grep -q 'korvane' "$WORK/daemon.log" || { daemon_log; fail "the daemon's log does not name korvane"; }
echo "ok: the daemon ran 'korvane --root' (pid $hack, $(readlink "/proc/$hack/exe")); its log: $(grep -m 1 'korvane' "$WORK/daemon.log" | sed 's/^[^:]*: //')"

wait_for 'import -window root "$OUT/package-xscreensaver.png" || fail "import"
  compare_shot "$OUT/package-xscreensaver.png" desktop
  [ "$foreign" -ge 300 ] && [ $((same * 100)) -ge $((pixels * 85)) ]' 300 5 || { daemon_log; fail "the saver does not show the desktop with ships ($same of $pixels pixels as the desktop, $foreign drawn)"; }
kill -0 "$hack" 2>/dev/null || { daemon_log; fail "korvane ended on its own"; }
grep -qi 'frame file' "$WORK/daemon.log" && { daemon_log; fail "korvane did not find its frame files"; }
echo "ok: the installed korvane shows the desktop ($same of $pixels pixels) with ships ($foreign pixels drawn)"

xdotool key space || fail "xdotool key"
wait_for "! kill -0 $hack 2>/dev/null" 100 || { daemon_log; fail "korvane still runs after a key press"; }
left=$(daemon_hacks)
[ -z "$left" ] || fail "processes left behind: $left"
echo "ok: a key press ended korvane"

kill "$DAEMON"
wait_for "! kill -0 $DAEMON 2>/dev/null" 100 || fail "the daemon did not end"
wait "$DAEMON" 2>/dev/null
echo "ok: the daemon ended"
