#!/bin/sh
# Runs every fuzz target of the sanitizer build for SECONDS each on a corpus
# kept in build-asan/fuzz, then prints the coverage each reached.
# Usage: fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-120}
dir=build-asan/fuzz
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target $(cut -d' ' -f1 build-asan/fuzzers.txt)
mkdir -p "$dir"
while read -r name maxlen; do
  echo "== $name for $seconds s"
  mkdir -p "$dir/$name"
  ./build-asan/tests/"$name" -max_total_time="$seconds" -max_len="$maxlen" \
    -artifact_prefix="$dir/$name-" "$dir/$name" </dev/null 2>"$dir/$name.log" ||
    { tail -n 40 "$dir/$name.log"; exit 1; }
done <build-asan/fuzzers.txt
echo "== coverage reached (edges, features, corpus)"
while read -r name maxlen; do
  grep -E '^#[0-9]+' "$dir/$name.log" | tail -n 1 |
    sed -E "s/^#([0-9]+).*cov: ([0-9]+) ft: ([0-9]+) corp: ([^ ]+).*/$name: cov: \\2 ft: \\3 corp: \\4 after \\1 runs/"
done <build-asan/fuzzers.txt
