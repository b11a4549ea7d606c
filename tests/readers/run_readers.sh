#!/bin/bash
# What real screen readers say of ponder, for a person to run and read (not
# part of make test): each reader's speech goes to a log instead of sound.
#   tests/readers/run_readers.sh [orca] [orca-page] [emacspeak] [yasr]   (all if none named)
# As root it installs the readers from Debian first. The page must be built
# (make web), and ponder too (make build). The logs land in $READERS_OUT
# (build/readers): orca-speech.txt, orca-page-report.txt, emacspeak-speech.txt,
# yasr-speech.txt, each step of a run marked by a line "=== what was done".
# orca-page runs the page at its normal pace (a few minutes a browser).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${READERS_OUT:-$root/build/readers}
site=${PONDER_SITE:-$root/build-web/site}
ponder=${PONDER:-$root/build/ponder}
readers=("$@")
[ ${#readers[@]} -gt 0 ] || readers=(orca orca-page emacspeak yasr)
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; fi
  tm kill-server 2>/dev/null || true
  # chromium's helpers may still be writing its profile for a moment.
  rm -rf "$work" 2>/dev/null || { sleep 2; rm -rf "$work"; }
}
trap cleanup EXIT

if [ "$(id -u)" = 0 ]; then
  need=(xvfb xdotool dbus-x11 at-spi2-core orca speech-dispatcher emacspeak emacs-nox yasr tmux chromium firefox-esr)
  missing=""
  for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
  done
  if [ -n "$missing" ]; then
    apt-get update -qq
    # shellcheck disable=SC2086  # one word a package
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
  fi
fi

# A tmux server of the harness's own, whose sessions get no other environment.
tm() { tmux -L "ponder-readers-$$" "$@"; }
mark() { printf '=== %s\n' "$2" >> "$1"; }
settle() { sleep "${1:-3}"; }

# A session of its own for Orca: Xvfb on $READERS_DISPLAY (or a display of
# 90 to 98), a bus, the accessibility bus, a speech-dispatcher whose one voice
# is MODULE_FILE (log-generic.conf: each text a line of LOG; speak-generic.conf:
# each text taking the time its words need, logged with its start and end),
# and Orca, its debug log (the braille lines among it) in DEBUG_LOG.
start_orca_session() {  # MODULE_FILE LOG DEBUG_LOG
  local module=$1 log=$2 debug=$3
  session_from=${#pids[@]}
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/speech-dispatcher/modules"
  chmod 700 "$XDG_RUNTIME_DIR"
  # Sound goes nowhere: the voice makes none, and there may be no device.
  echo "default_driver=null" > "$HOME/.libao"
  sed "s|@MODULE@|$module|" "$here/speechd.conf" > "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
  sed -e "s|@LOG@|$log|" -e "s|@SPEAK@|$here/speak_log.sh|" "$here/$module" \
    > "$XDG_CONFIG_HOME/speech-dispatcher/modules/$module"
  local display=${READERS_DISPLAY:-:$((90 + RANDOM % 9))}
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.txt" 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  settle 2
  eval "$(dbus-launch --sh-syntax)"
  export GTK_MODULES=gail:atk-bridge ACCESSIBILITY_ENABLED=1 QT_ACCESSIBILITY=1 GNOME_ACCESSIBILITY=1
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/at-spi.txt" 2>&1 &
  pids+=($!)
  settle 2
  speech-dispatcher --run-single -C "$XDG_CONFIG_HOME/speech-dispatcher" -t 0 >"$out/speechd.txt" 2>&1 </dev/null &
  pids+=($!)
  # Without --replace: that ends every Orca of the same user, on any display
  # and bus; this session's own bus has none to replace.
  orca --debug-file="$out/$debug" >"$out/orca.txt" 2>&1 &
  pids+=($!)
  settle 6
}

# Ends the session's processes, all of them started here, and its bus.
end_orca_session() {
  local pid
  for pid in "${pids[@]:$session_from}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]:$session_from}"; do wait "$pid" 2>/dev/null || true; done
  pids=("${pids[@]:0:$session_from}")
  if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; fi
  unset DBUS_SESSION_BUS_PID
}

# Orca reading the page in chromium under Xvfb at timebase=1, keys typed by xdotool.
run_orca() {
  local log=$out/orca-speech.txt
  : > "$log"
  start_orca_session log-generic.conf "$log" orca-debug.txt
  python3 -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$work/http.txt" 2>&1 &
  pids+=($!)
  local port=""
  for _ in $(seq 50); do
    port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/http.txt" | head -1)
    [ -n "$port" ] && break
    sleep 0.2
  done
  mark "$log" "the page opens (timebase=1); the focus lands on the conversation"
  chromium --force-renderer-accessibility --no-sandbox --no-first-run --disable-gpu \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/chromium" --window-size=1200,1000 --window-position=0,0 \
    "http://127.0.0.1:$port/?seed=5&timebase=1" >"$out/chromium.txt" 2>&1 &
  pids+=($!)
  settle 12
  local window
  window=$(xdotool search --onlyvisible --class chromium | tail -1)
  xdotool windowfocus --sync "$window" || true
  settle 4
  step() {  # step WHAT KEYS...: marks the log, then types; "type:TEXT" types text
    mark "$log" "$1"
    shift
    local key
    for key in "$@"; do
      case "$key" in
        type:*) xdotool type --delay 60 "${key#type:}" ;;
        *) xdotool key --delay 80 "$key" ;;
      esac
    done
    settle 4
  }
  step "answer n to the listing question" type:n Return
  step "a reply: I feel sad" "type:I feel sad" Return
  step "Tab to the next control" Tab
  step "Shift+Tab back to the conversation" shift+Tab
  step "two more replies" "type:my mother never listens" Return "type:maybe" Return
  # Tab until Orca names the About button (Read listing is there only in
  # builds that render the listing).
  mark "$log" "Tab to About and open it"
  local tabs=0
  until tail -n 3 "$log" | grep -q '^About push button' || [ $tabs -ge 8 ]; do
    xdotool key Tab
    tabs=$((tabs + 1))
    settle 2
  done
  xdotool key Return
  settle 4
  step "Down reads on in About" Down
  step "Escape closes About" Escape
  step "bye: the closing notice, and the move to Talk again" type:bye Return
  settle 4
  mark "$log" "end"
  grep -a 'SPEECH OUTPUT' "$out/orca-debug.txt" > "$out/orca-speech-debug.txt" || true
  echo "orca: $(grep -vc '^===' "$log") lines spoken, in $log (and orca-speech-debug.txt)"
  end_orca_session
}

# Orca reading the page at its normal pace, in chromium and in firefox, and
# a plain echo page in each for comparison (page_readers.mjs types the keys),
# each text taking the time its words need: orca-page-speech.txt holds the
# speech, orca-page-*.json what the pages noted, orca-page-report.txt what
# page_report.py makes of them with the braille lines of orca-page-debug.txt.
# READERS_ENGINES and READERS_PAGES name fewer browsers or pages.
run_orca_page() {
  local log=$out/orca-page-speech.txt
  : > "$log"
  start_orca_session speak-generic.conf "$log" orca-page-debug.txt
  local engine page
  for engine in ${READERS_ENGINES:-chromium firefox}; do
    for page in ${READERS_PAGES:-ponder why echo}; do
      PONDER_SITE=$site PONDER_DRIVER=${PONDER_DRIVER:-$root/build-web/driver} \
        node "$here/page_readers.mjs" "$engine" "$page" "$log" "$out/orca-page-$engine-$page.json" \
        >"$out/orca-page-$engine-$page.txt" 2>&1 || echo "orca-page: the $engine $page run failed (see $out/orca-page-$engine-$page.txt)"
      settle 2
    done
  done
  end_orca_session
  python3 "$here/page_report.py" "$log" "$out/orca-page-debug.txt" "$out" > "$out/orca-page-report.txt"
  echo "orca-page: what was heard and shown is in $out/orca-page-report.txt"
}

# converse READER SESSION: types the replies into tmux session SESSION, a
# step each, waits for the closing notice, and keeps the screen and what
# READER was asked to say.
converse() {
  local reader=$1 session=$2 log=$out/$1-speech.txt
  for line in n "I feel rather sad today" "my mother never listens to me" bye; do
    mark "$log" "reply: $line"
    tm send-keys -t "$session" "$line" Enter
    settle 8
  done
  settle 30  # the closing notice comes after the farewell's pause
  tm capture-pane -p -S - -t "$session" > "$out/$reader-screen.txt"
  tm kill-session -t "$session" 2>/dev/null || true
  mark "$log" "end"
  python3 "$here/spoken_text.py" "$log" > "$out/$reader-said.txt"
  echo "$reader: what it was asked to say is in $out/$reader-said.txt (raw: $log)"
}

# A plain-lines conversation in Emacs's M-x shell under Emacspeak, in tmux.
run_emacspeak() {
  local log=$out/emacspeak-speech.txt session=ponder-readers-$$
  : > "$log"
  local setup
  setup=$(find /usr/share/emacs/site-lisp /usr/share/emacsen-common /usr/share/emacs* -name emacspeak-setup.el 2>/dev/null | head -1)
  mark "$log" "emacs starts with emacspeak"
  tm new-session -d -s "$session" -x 100 -y 30 \
    "env SPEECH_LOG='$log' DTK_PROGRAM='$here/speech_log.sh' emacs -nw -Q -l '$setup' --eval '(setq dtk-program \"$here/speech_log.sh\")'"
  settle 8
  mark "$log" "M-x shell"
  tm send-keys -t "$session" M-x shell Enter
  settle 4
  mark "$log" "ponder --plain"
  tm send-keys -t "$session" "$ponder --plain --seed 5" Enter
  settle 8
  converse emacspeak "$session"
}

# ponder's plain lines under yasr in tmux, its speech through the Emacspeak server protocol.
run_yasr() {
  local log=$out/yasr-speech.txt session=ponder-yasr-$$
  : > "$log"
  export HOME=$work/home
  mkdir -p "$HOME"
  # Debian's settings, the synthesizer made the logging Emacspeak server.
  sed -e 's/^synthesizer=.*/synthesizer=emacspeak server/' \
    -e "s|^synthesizer port=.*|synthesizer port=\\|$here/speech_log.sh|" /etc/yasr/yasr.conf > "$HOME/.yasr.conf"
  mark "$log" "yasr starts ponder --plain"
  # yasr takes any option after it as its own: ponder's go in a script. As
  # a user's shell would, the script outlives ponder: yasr ends with its
  # program, before it has said the last lines that program wrote.
  printf '#!/bin/sh\n"%s" --plain --seed 5\nsleep 40\n' "$ponder" > "$work/ponder-plain"
  chmod +x "$work/ponder-plain"
  tm new-session -d -s "$session" -x 100 -y 30 \
    "env HOME=$HOME SPEECH_LOG=$log yasr -C $HOME/.yasr.conf $work/ponder-plain; sleep 60"
  settle 6
  converse yasr "$session"
}

for reader in "${readers[@]}"; do
  case "$reader" in
    orca) run_orca ;;
    orca-page) run_orca_page ;;
    emacspeak) run_emacspeak ;;
    yasr) run_yasr ;;
    *) echo "unknown reader: $reader (orca, orca-page, emacspeak or yasr)" >&2; exit 2 ;;
  esac
done
