#!/bin/sh
# Prints one table of the figures measured before (bench/before.tsv, the same
# "@bench" lines) beside those of this run, for every figure measured before.
# Usage: before_after.sh BEFORE.tsv OUTPUT...
before=$1
shift
awk -F '\t' '
  FNR == NR {
    if ($1 == "@bench") { order[++n] = $2; was[$2] = $3; wasRatio[$2] = $5 }
    next
  }
  $1 == "@bench" && ($2 in was) { now[$2] = $3; nowRatio[$2] = $5; target[$2] = $6; result[$2] = $7 }
  END {
    split("what before ratio after ratio target result", head, " ")
    for (r = 1; r <= n; r++) {
      w = order[r]
      row[r, 1] = w; row[r, 2] = was[w]; row[r, 3] = wasRatio[w]
      row[r, 4] = (w in now) ? now[w] : "not run"; row[r, 5] = (w in now) ? nowRatio[w] : "-"
      row[r, 6] = (w in now) ? target[w] : "-"; row[r, 7] = (w in now) ? result[w] : "-"
    }
    for (i = 1; i <= 7; i++) {
      width[i] = length(head[i])
      for (r = 1; r <= n; r++) if (length(row[r, i]) > width[i]) width[i] = length(row[r, i])
    }
    line = ""
    for (i = 1; i <= 7; i++) line = line sprintf("%-" width[i] "s  ", head[i])
    print line
    for (r = 1; r <= n; r++) {
      line = ""
      for (i = 1; i <= 7; i++) line = line sprintf("%-" width[i] "s  ", row[r, i])
      print line
    }
  }' "$before" "$@"
