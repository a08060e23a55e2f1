#!/usr/bin/env bash
# The tarnwick program driven through its real window with xdotool (run under an X server):
# New Game, Start, the hole opens and the title names it; Ctrl+Q saves the round and quits; a
# second start shows Resume enabled and continues the round on its course.
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
pictures="${TW_PICTURE_DIR:-$work}"
mkdir -p "$pictures"

wait_window() {  # name pattern -> window id
  for _ in $(seq 1 200); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named $1" >&2
  return 1
}

start() {
  "$program" >"$work/log$1.txt" 2>&1 &
  pid=$!
  win=$(wait_window '^Tarnwick$')
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  # The first start draws the front screen's picture before the menu answers.
  for _ in $(seq 1 300); do [ -f "$XDG_DATA_HOME/Tarnwick/Front Screen.png" ] && break; sleep 0.1; done
  sleep 1
}

finish() {
  xdotool windowfocus "$win" 2>/dev/null || true
  xdotool key --window "$win" ctrl+q
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "the program did not quit on Ctrl+Q" >&2; kill -9 "$pid"; exit 1; fi
  wait "$pid"
}

# First run: New Game (the main window's first button), then Start.
start 1
xdotool mousemove --sync 640 340 click 1
sleep 1
import -window root "$pictures/window-new-game-panel.png" 2>/dev/null || true
xdotool mousemove --sync 287 711 click 1
title=$(wait_window ' - Hole ')
name=$(xdotool getwindowname "$title")
echo "round window: $name"
case "$name" in "Breaker's Coast - Hole 1") ;; *) echo "unexpected title: $name" >&2; exit 1 ;; esac
xdotool mousemove --sync 640 500
sleep 3
import -window root "$pictures/window-round.png" 2>/dev/null || true
finish
grep -q '"sgGameSaved": 1' "$XDG_CONFIG_HOME/Tarnwick/UserDefaults.json" || {
  echo "quitting during the round did not save it" >&2; exit 1; }

# Second run: Resume (the second button) continues the saved round.
start 2
xdotool mousemove --sync 640 362 click 1
title=$(wait_window ' - Hole ')
echo "resumed: $(xdotool getwindowname "$title")"
finish
echo "played through the window"
