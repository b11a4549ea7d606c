#!/bin/sh
# Checks the Debian package that `make package` built: its file name, its
# control fields, that it holds every file the install rules install (the
# manual pages compressed, the licence as Debian's copyright
# file), the changelog, owners and permissions as Debian wants them, that its
# programs run with the shared C++ runtime, the manual pages by mandoc, and
# that lintian finds nothing in it that is not explained.
# Usage: check_package.sh PACKAGE.deb SOURCE-COPY (where dpkg-buildpackage ran)
set -eu
deb=$1
tree=$2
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
# The maintainer debian/control names, whoever builds the package.
maintainer=$(sed -n 's/^Maintainer: //p' "$srcdir/debian/control")
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is '$(field Maintainer)'"
# A summary line and a paragraph of description.
[ "$(field Description | wc -l)" -ge 2 ] || fail "the description has no paragraph"
# Dependencies computed from the binaries: the C library, the shared C++
# runtime (so that its security updates reach ponder); and the font the PDF
# pages are drawn in.
for dependency in 'libc6 (>=' 'libstdc++6 (>=' fonts-dejavu-core; do
  field Depends | grep -qF "$dependency" || fail "Depends is '$(field Depends)'"
done
# Its lines as dpkg and apt show them, none wider than 80 columns.
[ "$(field Description | awk 'length > 79' | wc -l)" -eq 0 ] ||
  fail "the description has lines wider than 80 columns"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
build=$(echo "$tree"/obj-*)
[ -f "$build/CMakeCache.txt" ] || fail "no build folder in $tree"
DESTDIR="$stage/installed" cmake --install "$build" --prefix /usr >/dev/null
# What is installed, as the package keeps it: the manual pages compressed,
# the licence as the copyright file, and the changelog added.
dpkg-deb -x "$deb" "$stage/extracted"
{
  (cd "$stage/installed" && find . ! -type d) |
    sed 's,^\./usr/share/man/.*,&.gz,
         s,^\./usr/share/doc/ponder/LICENSE$,./usr/share/doc/ponder/copyright,'
  echo ./usr/share/doc/ponder/changelog.gz
} | sort >"$stage/installed.list"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$stage/packaged.list"
diff -u "$stage/installed.list" "$stage/packaged.list" ||
  fail "the package does not hold exactly what is installed"
for file in ./usr/bin/ponder ./usr/bin/ponder-listing ./usr/libexec/ponder/ponder-listing-pdf \
  ./usr/share/man/man1/ponder.1.gz ./usr/share/man/man1/ponder-listing.1.gz \
  ./usr/share/doc/ponder/copyright; do
  grep -qx "$file" "$stage/packaged.list" || fail "$file is missing"
done
for page in "$stage/installed"/usr/share/man/*/*; do
  gzip -dc "$stage/extracted/usr/share/man/${page#"$stage/installed/usr/share/man/"}.gz" |
    cmp -s - "$page" || fail "${page##*/}.gz is not the manual page compressed"
done
# Owned by root, directories and programs 0755, other files 0644, whatever
# the umask of the build.
dpkg-deb -c "$deb" | awk '$2 != "root/root" ||
    ($1 !~ /^d/ && $1 !~ /^-/) ||
    ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
    ($1 ~ /^-/ && $1 != "-rwxr-xr-x" && $1 != "-rw-r--r--") ||
    ($1 == "-rwxr-xr-x" && $6 !~ /^\.\/usr\/(bin|libexec\/ponder)\//)' >"$stage/odd"
[ ! -s "$stage/odd" ] || fail "owners or permissions not as Debian wants them: $(cat "$stage/odd")"

# The changelog is debian/changelog, naming this version.
doc=$stage/extracted/usr/share/doc/ponder
gzip -dc "$doc/changelog.gz" | cmp -s - "$srcdir/debian/changelog" ||
  fail "the changelog is not debian/changelog"
[ "$(dpkg-parsechangelog -l "$srcdir/debian/changelog" -S Version)" = "$(field Version)" ] ||
  fail "the changelog's version is not the package's"
# The copyright file in the machine-readable form, with the licence's words.
[ "$(head -n 1 "$doc/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable form"
grep -qx 'Files: \*' "$doc/copyright" && grep -qx 'License: Expat' "$doc/copyright" ||
  fail "the copyright file has no Files: * paragraph under the Expat licence"
holder=$(sed -n 's/^Copyright (c) //p' "$srcdir/LICENSE")
grep -qx "Copyright: $holder" "$doc/copyright" ||
  fail "the copyright file does not name LICENSE's holder, $holder"
sed -n '/^License: Expat$/,$ { /^License:/d; s/^ \.$//; s/^ //; p; }' "$doc/copyright" \
  >"$stage/licence"
sed '1,/^Copyright/d' "$srcdir/LICENSE" | sed '/./,$!d' | cmp -s - "$stage/licence" ||
  fail "the copyright file's licence is not the words of LICENSE"

[ "$("$stage/extracted/usr/bin/ponder" --version | head -n 1)" = "ponder $(field Version)" ] ||
  fail "the packaged program does not give its version"
[ "$("$stage/extracted/usr/bin/ponder-listing" --version | head -n 1)" = \
  "ponder-listing $(field Version)" ] || fail "the packaged ponder-listing does not give its version"
# Both programs' --help send fault reports to the Maintainer's address.
address=$(echo "$maintainer" | sed 's/.*<\(.*\)>$/\1/')
for program in ponder ponder-listing; do
  [ "$("$stage/extracted/usr/bin/$program" --help | tail -n 1)" = "Report bugs to: $address" ] ||
    fail "$program --help does not end with the Maintainer's address, $address"
done
# --pdf runs the PDF writer the package holds, found from ponder-listing itself.
printf 'x\r\n' | "$stage/extracted/usr/bin/ponder-listing" --pdf -o "$stage/x.pdf" &&
  [ "$(head -c 5 "$stage/x.pdf")" = "%PDF-" ] || fail "the packaged ponder-listing --pdf fails"

# The manual pages: nothing for mandoc to warn of, no line over 80 bytes.
for page in "$srcdir"/docs/*.[1-9]; do
  mandoc -Tlint -W warning "$page" || fail "mandoc warns of ${page##*/}"
  awk 'length > 80 { print FILENAME ":" FNR; bad = 1 } END { exit bad }' "$page" ||
    fail "${page##*/} has lines over 80 bytes"
done

# Debian's own checker, every tag shown: anything it reports fails, down to
# the pedantic; an override in debian/ponder.lintian-overrides gives the
# reason for what is kept.
# As root (a container, a CI runner) lintian warns of it; nothing here
# needs its caution, since it only reads the package.
allow_root=""
[ "$(id -u)" != 0 ] || allow_root=--allow-root
lintian $allow_root -EviIL +pedantic --fail-on error,warning,info,pedantic "$deb" ||
  fail "lintian finds faults in the package"
echo "check_package: $(basename "$deb") holds $(wc -l <"$stage/packaged.list") files, as installed"
