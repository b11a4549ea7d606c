#!/bin/sh
# A voice that makes no sound, for speech-dispatcher's generic module: it logs
# each text it is given, takes as long as the words take at 175 words a
# minute, and logs when it ran to its end ("done"): a text stopped early has
# no such line. Lines: epoch seconds, what, this process's id, and for
# "start" the text.
#   speak_log.sh LOG TEXT
log=$1
text=$2
now() { date +%s.%N | cut -c1-14; }
printf '%s start %s %s\n' "$(now)" "$$" "$(printf '%s' "$text" | tr '\n' ' ')" >> "$log"
words=$(printf '%s\n' "$text" | wc -w)
seconds=$(awk -v w="$words" 'BEGIN { if (w < 1) w = 1; printf "%.3f", w * 60 / 175 }')
# In the foreground: the module may run this with SIGCHLD blocked, where a
# shell's wait for a child never returns. Stopping the text kills this script.
sleep "$seconds"
printf '%s done %s\n' "$(now)" "$$" >> "$log"
