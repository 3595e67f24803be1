# Shared by run.sh and test.sh: Debian packages and the CMake build.

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libx11-dev libxext-dev libgtk-3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev)
# The end-to-end tests drive the real programs on a private X server.
TEST_PACKAGES=(xvfb xdotool imagemagick x11-utils xscreensaver
  # The Debian package: built, checked, its man pages read, its enabling command run.
  dpkg-dev lintian desktop-file-utils man-db python3)
# The fuzz targets: clang with its libFuzzer runtime (clang 16: the first of Debian 12's with
# std::source_location over GCC 12's library).
FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)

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
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

# build_fuzz DIR [cmake options...]: only the fuzz targets and what they link, with clang and libFuzzer.
build_fuzz() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DSKYRIFT_FUZZ=ON \
    -DSKYRIFT_TESTS=OFF -DSKYRIFT_BENCH=OFF -DSKYRIFT_GUI=OFF -DSKYRIFT_SANITIZE=OFF "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target fuzz_targets
}
