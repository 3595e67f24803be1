# Shared by run.sh and test.sh: Debian packages and the CMake build.

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libx11-dev libxext-dev libgtk-3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # Wayland: the client library, wayland-scanner and the protocol files (the wlr ones ship only inside
  # the Rust crate's package in Debian 12).
  libwayland-dev wayland-protocols librust-wayland-protocols-dev
  # The desktop portal's Screenshot where the compositor copies no output (GNOME, KDE): GIO's D-Bus.
  libglib2.0-dev
  # The Debian package ("cpack -G DEB"): file, and dpkg-shlibdeps, which finds the libraries it depends on.
  file dpkg-dev)
# The end-to-end tests drive the real programs on a private X server.
TEST_PACKAGES=(xvfb xdotool imagemagick x11-utils xscreensaver
  # ... and on a headless sway: its background, screenshots, a virtual keyboard, its X server for X11
  # clients and the command that lets another user into that server, its idle daemon; and on a headless
  # weston (no overlay layer, no screen copy).
  sway swaybg grim wtype xwayland x11-xserver-utils swayidle weston
  # ... among what a session also runs: screen lockers, X11's idle hook with a stand-in login manager on a
  # private system bus, and a nested X server that RandR can resize and turn.
  i3lock swaylock xss-lock dbus-daemon python3-gi xserver-xephyr
  # The Debian package: checked, its man pages read, its enabling command run.
  lintian desktop-file-utils man-db python3
  # ... and on a headless GNOME: the shell (mutter), the desktop portal with its GNOME side, whose
  # Screenshot gives Korvane the desktop and the test the screen; gsettings and gdbus set the wallpaper and
  # drive the shell.
  gnome-shell xdg-desktop-portal xdg-desktop-portal-gnome libglib2.0-bin
  # ... and on a virtual KWin: KDE's side of the portal, which needs Qt's Wayland plugin and Plasma's
  # dialog module even when it asks nothing (plasma-workspace, the weight of this list: some 470 MB), and
  # GTK's introspection for a window that shows the desktop picture.
  kwin-wayland xdg-desktop-portal-kde qtwayland5 plasma-workspace gir1.2-gtk-3.0)
# The fuzz targets: clang with its libFuzzer runtime (clang 16: the first of Debian 12's with
# std::source_location over GCC 12's library).
FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)
# The Windows programs: cross-built with mingw-w64 (GoogleTest from its sources) and run under Wine; the
# installer made with NSIS, the zip unpacked by the tests.
WINDOWS_PACKAGES=(mingw-w64 wine wine64 googletest libstb-dev cmake ninja-build nsis unzip)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  # apt's own line-by-line progress (-q: no bars, which a log cannot show): the first install takes minutes.
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  echo "Installed: ${missing[*]}"
}

# build DIR [cmake options...]
build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
  cmake --build "$dir" -j"$(nproc)"
}

# build_fuzz DIR [cmake options...]: only the fuzz targets and what they link, with clang and libFuzzer.
build_fuzz() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DSKYRIFT_FUZZ=ON \
    -DSKYRIFT_TESTS=OFF -DSKYRIFT_BENCH=OFF -DSKYRIFT_GUI=OFF -DSKYRIFT_SANITIZE=OFF "$@" >/dev/null || return 1
  cmake --build "$dir" -j"$(nproc)" --target fuzz_targets
}

# with_wine DIR COMMAND...: runs the command with the Wine prefix DIR/wine and one wineserver kept for the
# whole run (a Wine started afresh for every test costs seconds). Wine's messages are off; its server
# holds none of our output open, so that a pipe reading this script's output ends with it.
with_wine() {
  local dir=$1
  shift
  export WINEPREFIX=$PWD/$dir/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine names files in the locale's character set: without UTF-8 (a fresh Debian has no other locale
  # than C) it cannot name a file with letters beyond ASCII. C.UTF-8 is on every Debian.
  export LC_ALL=C.UTF-8
  # The server keeps its socket in a folder under TMPDIR that it never removes: in the build tree, not /tmp.
  export TMPDIR=$PWD/$dir/tmp
  # The server starts only in an existing prefix folder; Wine fills it in.
  mkdir -p "$WINEPREFIX" "$TMPDIR"
  if ! wineserver -p </dev/null >/dev/null 2>&1; then
    echo "with_wine: wineserver did not start in $WINEPREFIX" >&2
    return 1
  fi
  # Made once, before anything runs in it.
  wine wineboot -i </dev/null >/dev/null 2>&1 || true
  local rc=0
  "$@" || rc=$?
  wineserver -k </dev/null >/dev/null 2>&1 || true
  return "$rc"
}
