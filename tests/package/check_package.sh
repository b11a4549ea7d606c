#!/bin/sh
# Checks the Debian package that `make package` built: its file name, its
# control fields, that it holds every file the install rules install (the
# second program and its manual page included) and that its program runs.
# Usage: check_package.sh PACKAGE.deb BUILD-DIRECTORY
set -eu
deb=$1
build=$2
fail() {
  echo "check_package: $*" >&2
  exit 1
}
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = ponder ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture is '$(field Architecture)'"
[ "$(basename "$deb")" = "ponder_$(field Version)_$(field Architecture).deb" ] ||
  fail "the file is named $(basename "$deb")"
field Maintainer | grep -q . || fail "no Maintainer"
# A summary line and a paragraph of description.
[ "$(field Description | wc -l)" -ge 2 ] || fail "the description has no paragraph"
# Dependencies computed from the binaries: the C library at least.
field Depends | grep -q 'libc6 (>=' || fail "Depends is '$(field Depends)'"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage/installed" cmake --install "$build" --prefix /usr >/dev/null
(cd "$stage/installed" && find . ! -type d | sort) >"$stage/installed.list"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$stage/packaged.list"
diff -u "$stage/installed.list" "$stage/packaged.list" ||
  fail "the package does not hold exactly what is installed"
for file in ./usr/bin/ponder ./usr/share/man/man6/ponder.6 ./usr/share/doc/ponder/copyright; do
  grep -qx "$file" "$stage/packaged.list" || fail "$file is missing"
done

dpkg-deb -x "$deb" "$stage/extracted"
[ "$("$stage/extracted/usr/bin/ponder" --version)" = "ponder $(field Version)" ] ||
  fail "the packaged program does not give its version"
echo "check_package: $(basename "$deb") holds $(wc -l <"$stage/packaged.list") files, as installed"
