#!/bin/sh
# Builds the Debian package with Debian's own tools (dpkg-buildpackage and
# debhelper, from debian/) in a copy of the source tree in WORK/ponder, so
# that the tree itself gains no build files, and puts ponder_*.deb into OUT.
# The copy is what git tracks or would track (all of the tree but the build
# folders outside git).
# Usage: build_deb.sh WORK OUT [JOBS]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
work=$1
out=$2
jobs=${3:-1}

rm -rf "$work"
mkdir -p "$work/ponder"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    tar --null --no-recursion -T - -cf -) | tar -xf - -C "$work/ponder"
else
  (cd "$src" && tar --exclude-vcs --exclude=./build --exclude='./build-*' \
    --exclude='./ponder_*.deb' -cf - .) | tar -xf - -C "$work/ponder"
fi
# The tests are make test's: built without them, the package needs none of
# the test tools debian/control marks <!nocheck>.
(cd "$work/ponder" && DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
  dpkg-buildpackage -b -us -uc -Pnocheck -j"$jobs")
rm -f "$out"/ponder_*.deb
cp "$work"/ponder_*.deb "$out"/
