#!/bin/sh
# Builds the package a second time, in another folder, with another umask,
# time zone and locale, later than the first, and checks that it comes out
# byte for byte the same as the one given: dpkg-buildpackage takes every time
# stamp from debian/changelog, debhelper sets the permissions and the
# compiler is told to leave the build's folder out.
# Usage: check_reproducible.sh PACKAGE.deb [JOBS]
set -eu
first=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
jobs=${2:-1}
srcdir=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "check_reproducible: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/ponder-again.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"
if [ "$(umask)" = 0022 ]; then mask=0002; else mask=0022; fi
if [ "${TZ:-}" = Pacific/Kiritimati ]; then zone=America/Adak; else zone=Pacific/Kiritimati; fi
(
  umask "$mask"
  TZ=$zone LC_ALL=C.UTF-8 sh "$srcdir/tools/build_deb.sh" "$work/a/different/place" "$work/out" \
    "$jobs"
) >"$work/build.log" 2>&1 || {
  tail -n 30 "$work/build.log" >&2
  fail "the second build failed"
}
second=$(ls "$work"/out/ponder_*.deb)
if ! cmp -s "$first" "$second"; then
  command -v diffoscope >/dev/null && diffoscope "$first" "$second" >&2 || true
  fail "$(basename "$first") built again (umask $mask, TZ=$zone, another folder) differs"
fi
echo "check_reproducible: $(basename "$first") built again (umask $mask, TZ=$zone, another" \
  "folder) is the same: $(sha256sum <"$second" | cut -d' ' -f1)"
