#!/bin/sh
# Checks the Debian package that `make package` built: its file name, its
# control fields, that it holds every file the install rules install (the
# second program and its manual page included; the manual pages compressed)
# with the changelog and the copyright file in Debian's forms, that its
# programs run, and that lintian finds no error and no warning in it.
# Usage: check_package.sh PACKAGE.deb BUILD-DIRECTORY
set -eu
deb=$1
build=$2
srcdir=$(cd "$(dirname "$0")/../.." && pwd)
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
# Dependencies computed from the binaries: the C library at least; and the
# font the PDF pages are drawn in.
field Depends | grep -q 'libc6 (>=' || fail "Depends is '$(field Depends)'"
field Depends | grep -q 'fonts-dejavu-core' || fail "Depends is '$(field Depends)'"
# Its lines as dpkg and apt show them, none wider than 80 columns.
[ "$(field Description | awk 'length > 79' | wc -l)" -eq 0 ] ||
  fail "the description has lines wider than 80 columns"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage/installed" cmake --install "$build" --prefix /usr >/dev/null
# What is installed, as the package keeps it: the manual pages compressed,
# and the changelog added; lintian's overrides too, exactly when the
# Maintainer field has no address.
dpkg-deb -x "$deb" "$stage/extracted"
{
  (cd "$stage/installed" && find . ! -type d) | sed 's,^\./usr/share/man/.*,&.gz,'
  echo ./usr/share/doc/ponder/changelog.gz
  field Maintainer | grep -q '<[^>]*@[^>]*>$' || echo ./usr/share/lintian/overrides/ponder
} | sort >"$stage/installed.list"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$stage/packaged.list"
diff -u "$stage/installed.list" "$stage/packaged.list" ||
  fail "the package does not hold exactly what is installed"
for file in ./usr/bin/ponder ./usr/bin/ponder-listing ./usr/lib/ponder/ponder-listing-pdf \
  ./usr/share/man/man6/ponder.6.gz ./usr/share/man/man1/ponder-listing.1.gz \
  ./usr/share/doc/ponder/copyright; do
  grep -qx "$file" "$stage/packaged.list" || fail "$file is missing"
done
for page in "$stage/installed"/usr/share/man/*/*; do
  gzip -dc "$stage/extracted/usr/share/man/${page#"$stage/installed/usr/share/man/"}.gz" |
    cmp -s - "$page" || fail "${page##*/}.gz is not the manual page compressed"
done

# The changelog names this version and signs with the Maintainer field.
doc=$stage/extracted/usr/share/doc/ponder
gzip -dc "$doc/changelog.gz" >"$stage/changelog"
[ "$(dpkg-parsechangelog -l "$stage/changelog" -S Version 2>/dev/null)" = "$(field Version)" ] ||
  fail "the changelog's version is not the package's"
awk -v signed=" -- $(field Maintainer)  " 'index($0, signed) == 1 { found = 1 }
  END { exit !found }' "$stage/changelog" || fail "the changelog is not signed by '$(field Maintainer)'"
# The copyright file in the machine-readable form, with the licence's words.
[ "$(head -n 1 "$doc/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable form"
grep -qx 'Files: \*' "$doc/copyright" && grep -qx 'License: Expat' "$doc/copyright" ||
  fail "the copyright file has no Files: * paragraph under the Expat licence"
sed -n '/^License: Expat$/,$ { /^License:/d; s/^ \.$//; s/^ //; p; }' "$doc/copyright" \
  >"$stage/licence"
sed '1,/^Copyright/d' "$srcdir/LICENSE" | sed '/./,$!d' | cmp -s - "$stage/licence" ||
  fail "the copyright file's licence is not the words of LICENSE"

[ "$("$stage/extracted/usr/bin/ponder" --version)" = "ponder $(field Version)" ] ||
  fail "the packaged program does not give its version"
[ "$("$stage/extracted/usr/bin/ponder-listing" --version)" = "ponder-listing $(field Version)" ] ||
  fail "the packaged ponder-listing does not give its version"
# --pdf runs the PDF writer the package holds, found from ponder-listing itself.
printf 'x\r\n' | "$stage/extracted/usr/bin/ponder-listing" --pdf -o "$stage/x.pdf" &&
  [ "$(head -c 5 "$stage/x.pdf")" = "%PDF-" ] || fail "the packaged ponder-listing --pdf fails"

# Debian's own checker: errors and warnings fail (an override in the package
# gives its reason in the line above it); information is shown.
lintian --fail-on error,warning --display-level '>=info' "$deb" ||
  fail "lintian finds faults in the package"
echo "check_package: $(basename "$deb") holds $(wc -l <"$stage/packaged.list") files, as installed"
