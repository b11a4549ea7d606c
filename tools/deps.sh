#!/bin/sh
# Makes sure the Debian packages a make target needs are there: as root where
# apt-get is, installs those missing; elsewhere (another system, or not root)
# says once which are missing, by their Debian names and what they are, and
# goes on, so that the build itself tells whether it can do without them.
# Usage: deps.sh WHAT APT-FLAGS PACKAGE...; cmd:NAME stands for the package
# NAME, taken as there when a command NAME is on PATH however it came;
# control:build and control:check for the packages debian/control's
# Build-Depends names for the programs, and for the tests alone (<!nocheck>).
set -u
what=$1
flags=$2
shift 2

# control_packages build|check: the Debian packages debian/control's
# Build-Depends names, those for the programs (build) or those only the
# tests need (check: marked <!nocheck>).
control_packages() {
  sed -n '/^Build-Depends:/,/^[^ ]/p' "$(dirname "$0")/../debian/control" |
    sed -e 's/^Build-Depends://' -e '/^[^ ]/d' | tr ',' '\n' |
    sed -e 's/^ *//' -e 's/ *$//' -e '/^$/d' -e '/^debhelper-compat/d' |
    while read -r name rest; do
      case "$1:$rest" in
        check:*'<!nocheck>'*) echo "$name" ;;
        build:*'<!nocheck>'*) ;;
        build:*) echo "$name" ;;
      esac
    done
}

packages=""
for p in "$@"; do
  case $p in
    control:*) packages="$packages $(control_packages "${p#control:}" | tr '\n' ' ')" ;;
    *) packages="$packages $p" ;;
  esac
done
# shellcheck disable=SC2086
set -- $packages

# What each package is, by the names other systems know it by.
about() {
  case $1 in
    cmake) echo "CMake 3.20 or later" ;;
    make) echo "GNU make" ;;
    g++) echo "a C++20 compiler (GCC 12, or clang 14)" ;;
    pkgconf) echo "pkg-config (or pkgconf)" ;;
    libncurses-dev) echo "ncurses, with its headers" ;;
    libcairo2-dev) echo "cairo, with its headers (ponder-listing's PDF pages)" ;;
    libfontconfig-dev) echo "fontconfig, with its headers" ;;
    fonts-dejavu-core) echo "the DejaVu fonts (DejaVu Sans Mono, for the PDF pages)" ;;
    clang) echo "clang, for the sanitizer and fuzzing build" ;;
    libclang-rt-14-dev) echo "clang's sanitizer and libFuzzer runtimes" ;;
    googletest | libgtest-dev) echo "GoogleTest" ;;
    libgmock-dev) echo "GoogleMock (part of GoogleTest)" ;;
    libc++-14-dev | libc++abi-14-dev) echo "LLVM's C++ library, which macOS and the BSDs build with" ;;
    libvterm-dev) echo "libvterm, with its headers (the terminal's tests)" ;;
    g++-i686-linux-gnu) echo "GCC's cross compiler for i386 (make cross-check)" ;;
    g++-s390x-linux-gnu) echo "GCC's cross compiler for s390x, big-endian (make cross-check)" ;;
    qemu-user) echo "qemu's user-mode emulators, which run the cross builds' programs" ;;
    poppler-utils) echo "poppler's tools: pdftotext, pdfinfo, pdftoppm (the PDF tests)" ;;
    locales) echo "the C library's locale sources, for localedef (a test in an 8-bit locale)" ;;
    dpkg-dev) echo "Debian's package building tools" ;;
    debhelper) echo "Debian's packaging helpers (dh)" ;;
    lintian) echo "Debian's package checker" ;;
    mandoc) echo "mandoc, which checks the manual pages" ;;
    emscripten) echo "the emscripten compiler, for the web edition" ;;
    node-acorn) echo "the acorn JavaScript parser, for emscripten's optimizer" ;;
    chromium) echo "Chromium, for the web edition's tests" ;;
    firefox-esr) echo "Firefox, for the web edition's tests" ;;
    python3) echo "Python 3, which writes the page and serves it" ;;
    esbuild) echo "esbuild 0.17 or later, which bundles and minifies the page's scripts" ;;
    librsvg2-bin) echo "librsvg's rsvg-convert, which draws the page's icons" ;;
    npm) echo "npm, which installs the browser drivers" ;;
    brotli) echo "brotli, which writes the site's compressed .br copies" ;;
    *) echo "$1" ;;
  esac
}

# apt-get "$@", waiting while another apt holds its locks (as the daily
# upgrade does on a freshly booted machine) instead of failing at once: apt
# itself waits for the package lock only, and silently, and never for the
# package lists' lock. Up to 15 minutes, said once.
apt_waiting() {
  said=""
  tries=0
  log=$(mktemp)
  while :; do
    if DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$log"; then
      rm -f "$log"
      return 0
    fi
    if ! grep -q 'Could not get lock' "$log" || [ $tries -ge 180 ]; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    if [ -z "$said" ]; then
      echo "waiting for another apt to finish: $(grep -m1 -o 'It is held by.*' "$log" || echo 'its lock is held')"
      said=1
    fi
    tries=$((tries + 1))
    sleep 5
  done
}

missing=""
if command -v dpkg-query >/dev/null 2>&1; then
  names=""
  for p in "$@"; do names="$names ${p#cmd:}"; done
  # shellcheck disable=SC2086
  installed=" $(dpkg-query -W -f='${Package}:${Status} ' $names 2>/dev/null) "
  for p in "$@"; do
    case $p in
      cmd:*) command -v "${p#cmd:}" >/dev/null 2>&1 && continue ;;
    esac
    case $installed in
      *" ${p#cmd:}:install ok installed "*) ;;
      *) missing="$missing ${p#cmd:}" ;;
    esac
  done
  [ -n "$missing" ] || exit 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing for $what:$missing"
    # shellcheck disable=SC2086
    apt_waiting update -qq && apt_waiting install -y -qq $flags$missing
    exit
  fi
  echo "$what would need these Debian packages, which are not installed:"
  # shellcheck disable=SC2086
  for p in $missing; do echo "  $p: $(about "$p")"; done
  echo "run: sudo apt-get install${flags:+ $flags}$missing"
else
  echo "This is not a Debian system: $what needs what these Debian packages hold,"
  echo "by your system's own names (see \"Building without make\" in README.md):"
  for p in "$@"; do echo "  ${p#cmd:}: $(about "${p#cmd:}")"; done
fi
echo "(going on: the build says what it cannot do without)"
