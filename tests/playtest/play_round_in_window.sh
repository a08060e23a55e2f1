#!/usr/bin/env bash
# The tarnwick program played through its real window with xdotool (run under an X server, alone:
# it needs the input focus): New Game, Start, the hole opens; a few shots are swung with the
# space bar (pressed, held, pressed again on the way up); Esc and the pause alert's Main Menu
# save the round and bring the main window back; the round's card shows the strokes. Pictures of
# each step are left in the picture folder for people to look at.
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'kill -9 "${pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
pictures="${TW_PICTURE_DIR:-$work}"
mkdir -p "$pictures"
store="$XDG_CONFIG_HOME/Tarnwick/UserDefaults.json"

fail() { echo "$*" >&2; tail -20 "$work/log.txt" >&2 || true; exit 1; }
picture() { import -window root "$pictures/$1.png" 2>/dev/null || true; }
wait_window() {  # name pattern [tenths of a second] -> window id
  for _ in $(seq 1 "${2:-300}"); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
click() { xdotool mousemove --sync "$1" "$2" click 1; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
stored() {  # key -> its value in the store (empty when absent)
  tr ',' '\n' <"$store" | sed -n "s/^[[:space:]]*\"$1\": *\([-0-9.]*\).*/\1/p" | head -1
}

"$program" >"$work/log.txt" 2>&1 &
pid=$!
win=$(wait_window '^Tarnwick$') || fail "the main window never opened"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
# The first start draws the front screen's picture before the menu answers.
for _ in $(seq 1 300); do [ -f "$XDG_DATA_HOME/Tarnwick/Front Screen.png" ] && break; sleep 0.1; done
sleep 1
picture play-1-main-window

# New Game (the main window's first button), then the panel's Start.
click 640 340
sleep 1
picture play-2-new-game-panel
click 287 711
round=$(wait_window ' - Hole ') || fail "Start opened no hole"
echo "round window: $(xdotool getwindowname "$round")"
xdotool mousemove --sync 640 500
sleep 2
picture play-3-hole-opens
# A key that does nothing else ends the hole's fly-by.
hold Return 0.1
sleep 2

# Shots: a tap of the space bar starts the back swing, a second tap sets the power, the down
# swing strikes the ball. A slow machine runs the game slower than the clock on the wall (each
# frame counts at most 1/13 s), so each shot is given long to fly and come to rest; taps while
# the ball still flies change nothing.
for shot in 1 2; do
  hold space 0.1
  sleep 0.5
  hold space 0.1
  sleep 2
  picture "play-4-shot-$shot-in-flight"
  sleep 20
  picture "play-5-shot-$shot-later"
done

# Esc: the pause alert; its Main Menu saves the round and leaves for the main window once the
# ball is at rest (while it still rolls, the alert only closes): asked again until it does.
main=""
for attempt in $(seq 1 20); do
  hold Escape 0.1
  sleep 2
  [ "$attempt" = 1 ] && picture play-6-pause-alert
  click 645 419
  if main=$(wait_window '^Tarnwick$' 50); then break; fi
  main=""
  xdotool mousemove --sync 640 500
done
[ -n "$main" ] || fail "Main Menu did not bring the main window back"
sleep 1
picture play-7-back-at-the-main-window
[ "$(stored sgGameSaved)" = "1" ] || fail "the round was not saved on the way to the main menu"
strokes=$(stored sgScoreCurrent-0)
echo "strokes on the saved hole: ${strokes:-none}; ball at $(stored sgBallx-0), $(stored sgBallz-0)"
if [ -z "$strokes" ] || [ "$strokes" -lt 1 ]; then fail "no shot was struck by the keyboard"; fi

# Quit from the main window.
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not quit on Ctrl+Q"
wait "$pid" || fail "the program ended with an error"
echo "played a round's first shots through the window and came back to the main window"
