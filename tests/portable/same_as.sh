#!/bin/sh
# Runs the programs of two builds (another compiler and C++ library, as macOS
# and the BSDs have, against the main build) on the same seeded conversation
# and listing, and fails unless they give the same bytes: the plain lines,
# the listing file, and ponder-listing's text and HTML of it.
set -eu
other=$1 main=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
replies='y
I keep thinking about the sea
I am not sure it matters to me
commands
bye
'
[ "$(basename "$other")" != "$(basename "$main")" ] || { echo "same_as: give two builds of other names" >&2; exit 2; }
for build in "$other" "$main"; do
  name=$(basename "$build")
  mkdir "$work/$name"
  printf '%s' "$replies" |
    "$build/ponder" --plain --seed 7 --time-base 1 --printer "$work/$name/talk.prn" 2>/dev/null \
    > "$work/$name/lines"
  "$build/ponder-listing" "$work/$name/talk.prn" > "$work/$name/talk.txt"
  "$build/ponder-listing" --html -o "$work/$name/talk.html" "$work/$name/talk.prn"
  # The date and time, which two runs may not share.
  for file in lines talk.txt talk.html; do
    sed -e 's/[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]/(date)/g' \
        -e 's/[0-9]\{1,2\}:[0-9][0-9] [ap]m/(time)/g' "$work/$name/$file" > "$work/$name/$file.masked"
    mv "$work/$name/$file.masked" "$work/$name/$file"
  done
done
for file in lines talk.txt talk.html; do
  if ! cmp -s "$work/$(basename "$other")/$file" "$work/$(basename "$main")/$file"; then
    echo "same_as: $file differs between $other and $main" >&2
    diff "$work/$(basename "$other")/$file" "$work/$(basename "$main")/$file" | head -20 >&2
    exit 1
  fi
done
# The listing's bytes, but for its date line.
a=$(grep -a -v 'Date  ' "$work/$(basename "$other")/talk.prn" | cksum)
b=$(grep -a -v 'Date  ' "$work/$(basename "$main")/talk.prn" | cksum)
[ "$a" = "$b" ] || { echo "same_as: the listing bytes differ between $other and $main" >&2; exit 1; }
echo "same_as: $other gives the same lines, listing, text and HTML as $main"
