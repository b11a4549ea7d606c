#!/bin/sh
# A speech server that speaks nothing: it appends every command it reads on
# standard input to the file $SPEECH_LOG, as Emacspeak's and yasr's servers
# are handed them.
exec cat >> "${SPEECH_LOG:?set SPEECH_LOG to the file to log to}"
