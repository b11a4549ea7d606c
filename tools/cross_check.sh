#!/bin/sh
# Builds ponder, ponder-listing and the tests for other machines with Debian's
# cross compilers, runs the tests under qemu-user, and compares what the
# programs say on a seeded conversation with the native build's
# (tests/portable/same_as.sh): i386 (32 bits, x87 arithmetic) and s390x
# (big-endian) by default.
#
# The target's libraries come from Debian's packages for that architecture,
# downloaded and unpacked into the build tree with an apt state of its own:
# nothing of the machine's own package state is changed, and no foreign
# package is installed.
#
# Usage: cross_check.sh NATIVE_BUILD CROSS_ROOT JOBS [ARCH...]
set -eu
native=$1 root=$2 jobs=$3
shift 3
[ $# -gt 0 ] || set -- i386 s390x
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root"
root=$(cd "$root" && pwd)
native=$(cd "$native" && pwd)

# What the build and its tests need of the target, with everything these
# stand on, and the C library's own programs and data (its C.UTF-8 locale,
# which a machine of the other byte order cannot read); the target's C library
# and compiler runtime to build with are the cross compiler's own, so their
# headers and development files are left out.
libraries="libncurses-dev libcairo2-dev libfontconfig-dev libgtest-dev libgmock-dev libvterm-dev
libstdc++6 libc-bin"
# The programs and data that the libraries' packages bring along are left out
# too: the build runs the machine's own tools.
left_out='^(libc6-dev|linux-libc-dev|libgcc-12-dev|libstdc\+\+-12-dev|libcrypt-dev|libc-dev-bin|rpcsvc-proto|libnsl-dev|libtirpc-dev|fonts-.*|ttf-.*|xfonts-.*|perl.*|libperl.*|python.*|libpython.*|c?debconf|dpkg|install-info|tar|sysvinit-utils|lsb-base|mailcap|media-types|mime-support|ncurses-bin|pkg-?conf.*|readline-common|libglib2\.0-bin|libglib2\.0-dev-bin)$'


# $(triplet ARCH): the cross compiler's prefix; $(emulator ARCH): qemu's name.
triplet() {
  case $1 in
    i386) echo i686-linux-gnu ;;
    s390x) echo s390x-linux-gnu ;;
    *) echo "$1-linux-gnu" ;;
  esac
}
multiarch() {
  case $1 in
    i386) echo i386-linux-gnu ;;
    *) triplet "$1" ;;
  esac
}
emulator() {
  case $1 in
    i386) echo qemu-i386 ;;
    *) echo "qemu-$1" ;;
  esac
}

# apt-get with a state and cache of the cross build's own, for ARCH.
apt_for() {
  arch=$1
  shift
  apt-get -q -o Dir::State="$root/apt/$arch/state" -o Dir::Cache="$root/apt/$arch/cache" \
    -o Dir::State::status="$root/apt/$arch/status" -o APT::Architecture="$arch" \
    -o APT::Architectures::="$arch" -o APT::Sandbox::User=root "$@"
}
apt_cache_for() {
  arch=$1
  shift
  apt-cache -o Dir::State="$root/apt/$arch/state" -o Dir::Cache="$root/apt/$arch/cache" \
    -o Dir::State::status="$root/apt/$arch/status" -o APT::Architecture="$arch" \
    -o APT::Architectures::="$arch" "$@"
}

# Unpacks the target's libraries into $root/ARCH/sysroot, once for each list.
unpack_libraries() {
  arch=$1 sysroot=$root/$1/sysroot
  [ "$(cat "$sysroot/.unpacked" 2>/dev/null)" = "$libraries" ] && return
  mkdir -p "$root/apt/$arch/state/lists/partial" "$root/apt/$arch/cache/archives/partial" \
    "$root/apt/$arch/debs"
  : >"$root/apt/$arch/status"
  apt_for "$arch" update >/dev/null
  # shellcheck disable=SC2086
  packages=$(apt_cache_for "$arch" depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances $libraries | grep -v -E '^( |<)' | sort -u |
    grep -v -E "$left_out")
  rm -f "$root/apt/$arch/debs"/*.deb
  # shellcheck disable=SC2086
  (cd "$root/apt/$arch/debs" && apt_for "$arch" download $packages >/dev/null)
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  for deb in "$root/apt/$arch/debs"/*.deb; do dpkg -x "$deb" "$sysroot"; done
  # Links that name a file by its place on the target point into the sysroot.
  find "$sysroot" -type l | while read -r link; do
    target=$(readlink "$link")
    case $target in
      /*) ln -sfn "$sysroot$target" "$link" ;;
    esac
  done
  echo "$libraries" >"$sysroot/.unpacked"
}

# The CMake toolchain file for ARCH.
write_toolchain() {
  arch=$1 sysroot=$root/$1/sysroot t=$(triplet "$1") m=$(multiarch "$1")
  cat >"$root/$arch/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $arch)
set(CMAKE_CXX_COMPILER $t-g++)
set(CMAKE_LIBRARY_ARCHITECTURE $m)
set(CMAKE_FIND_ROOT_PATH $sysroot /usr/$t)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR $(emulator "$arch");-L;$sysroot)
set(ENV{PKG_CONFIG_LIBDIR} $sysroot/usr/lib/$m/pkgconfig:$sysroot/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} $sysroot)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-L$sysroot/usr/lib/$m -L$sysroot/lib/$m -Wl,-rpath-link,$sysroot/usr/lib/$m:$sysroot/lib/$m")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "\${CMAKE_EXE_LINKER_FLAGS_INIT}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "\${CMAKE_EXE_LINKER_FLAGS_INIT}")
EOF
}

# Scripts that run the target's programs under the emulator, for the tests
# and the comparison. ponder-listing runs the PDF writer found beside
# itself, so a copy of it stands beside a script for that writer.
write_programs() {
  arch=$1 build=$root/$1/build programs=$root/$1/programs sysroot=$root/$1/sysroot
  q=$(emulator "$arch")
  rm -rf "$programs"
  mkdir -p "$programs/beside"
  cp "$build/ponder-listing" "$programs/beside/ponder-listing"
  for program in ponder ponder-listing ponder-listing-pdf; do
    case $program in
      ponder-listing) binary=$programs/beside/ponder-listing place=$programs ;;
      ponder-listing-pdf) binary=$build/ponder-listing-pdf place=$programs/beside ;;
      *) binary=$build/$program place=$programs ;;
    esac
    printf '#!/bin/sh\nexec %s -L %s %s "$@"\n' "$q" "$sysroot" "$binary" >"$place/$program"
    chmod +x "$place/$program"
  done
}

# Tests that cannot hold where the programs run through a script that starts
# the emulator, and why; the rest must pass.
# - qemu-user refuses to send the last real-time signals (kill: EINVAL).
# - The test copies the program it runs, to set a writer beside the copy:
#   here it copies the script.
# - ponder names the reader beside its own file, not beside the script.
# - The test finds ponder among a shell's processes by its name, which is
#   the emulator's here.
# - The test preloads a shim into the program (LD_PRELOAD), which this
#   machine's loader also reads for the shell and the emulator that start it,
#   and refuses, with a message on standard error, as a library of another
#   machine.
emulated_out='^(ProgramFiles\.SignalLeavesNoPartialFile|ProgramFiles\.PdfWriterThatWillNotRunIsNamed|ListingEndToEnd\.AfterTheTerminalIsRestoredItSaysWhereTheListingWentOrWhatFailed|ListingEndToEnd\.CtrlCEndsTheProgramAndTheSpoolerFinishesWithWhatItWasGiven|JobControl\..*|ProgramFiles\.ClosedStandardStreams|PlainProgram\.ClosedOrFailingStandardStreamsAreSaid|PlainProgram\.ListingIsKeptUnlockedWhereTheFileSystemKeepsNoLocks)$'
# On a machine of the other byte order, also: the test makes its 8-bit locale
# with this machine's localedef, in this machine's byte order.
other_order_out='^(TerminalControl\.LettersBeyondAsciiInAnEightBitLocale)$'

status=0
summary=""
for arch in "$@"; do
  echo "== $arch"
  started=$(date +%s)
  mkdir -p "$root/$arch"
  unpack_libraries "$arch"
  write_toolchain "$arch"
  build=$root/$arch/build
  # Configured anew each time, so that the toolchain file is read again.
  rm -f "$build/CMakeCache.txt"
  cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/$arch/toolchain.cmake" \
    -DPONDER_WERROR=ON -DPONDER_TESTS=ON -DPONDER_TEST_TIMEOUT=900 \
    -DPONDER_TEST_PROGRAMS="$root/$arch/programs" >"$root/$arch/configure.log" 2>&1 ||
    { tail -n 30 "$root/$arch/configure.log"; exit 1; }
  cmake --build "$build" -j "$jobs" >"$root/$arch/build.log" 2>&1 ||
    { grep -E -B2 -A8 'error|Error' "$root/$arch/build.log" | head -n 60; exit 1; }
  built=$(date +%s)
  write_programs "$arch"
  left_out_here=$emulated_out
  case $arch in
    s390x | powerpc | ppc64 | mips | mips64 | sparc64) left_out_here="$emulated_out|$other_order_out" ;;
  esac
  ctest --test-dir "$build" -j "$jobs" --output-on-failure -E "$left_out_here" \
    >"$root/$arch/test.log" 2>&1 || status=1
  tested=$(date +%s)
  grep -E 'tests passed|\(Failed\)|\(Timeout\)|\*\*\*' "$root/$arch/test.log" || true
  sh "$source_dir/tests/portable/same_as.sh" "$root/$arch/programs" "$native" || status=1
  line="$arch: built in $((built - started)) s, tested in $((tested - built)) s:"
  line="$line $(grep 'tests passed' "$root/$arch/test.log" || echo 'no test summary')"
  summary="$summary$line
"
done
printf '== summary\n%s' "$summary"
exit $status
