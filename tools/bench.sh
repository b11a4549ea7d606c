#!/bin/sh
# Runs every benchmark program of the native build in turn, then the web
# edition's, each one's output kept in build/bench/results; the "@bench"
# lines found there make one table of figures against their baselines.
set -u
cd "$(dirname "$0")/.."
results=build/bench/results
rm -rf "$results" && mkdir -p "$results"
for b in build/bench/*_bench; do
  echo "== $b"
  "$b" >"$results/${b##*/}.out" 2>&1
  status=$?
  cat "$results/${b##*/}.out"
  [ $status -eq 0 ] || { echo "$b failed ($status)"; exit 1; }
done
echo "== web edition"
make --no-print-directory web-bench PONDER_DEPS_DONE=1 >"$results/web.out" 2>&1
status=$?
cat "$results/web.out"
[ $status -eq 0 ] || { echo "web-bench failed ($status)"; exit 1; }
echo
sh bench/bench_table.sh "$results"/*.out
