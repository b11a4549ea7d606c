#!/bin/sh
# Prints the "@bench" lines found in the given benchmark outputs as one table:
# what was measured, its figure, the baseline measured in the same run, the
# ratio of the two, the target and whether it was met.
awk -F '\t' '
  $1 == "@bench" {
    n++
    for (i = 2; i <= 7; i++) {
      cell[n, i] = $i
      if (length($i) > width[i]) width[i] = length($i)
    }
    if ($7 == "met") met++
    if ($7 == "missed") missed++
  }
  END {
    split("what figure baseline ratio target result", head, " ")
    for (i = 2; i <= 7; i++) if (length(head[i - 1]) > width[i]) width[i] = length(head[i - 1])
    line = ""
    for (i = 2; i <= 7; i++) line = line sprintf("%-" width[i] "s  ", head[i - 1])
    print line
    for (r = 1; r <= n; r++) {
      line = ""
      for (i = 2; i <= 7; i++) line = line sprintf("%-" width[i] "s  ", cell[r, i])
      print line
    }
    printf "%d figures; targets met: %d, missed: %d\n", n, met, missed
  }' "$@"
