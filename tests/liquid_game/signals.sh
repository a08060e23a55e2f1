#!/bin/sh
# Ctrl+C and kill end the liquid game: SIGINT and SIGTERM, each sent to a running game in its
# menus, end it within a few seconds with status 0, and the preferences file it had is whole.
#   signals.sh <varnolt binary> <resource dir> <output dir>
set -u
game="$1"
resources="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out/config/Varnolt"
export XDG_CONFIG_HOME="$out/config" SDL_AUDIODRIVER=dummy VARNOLT_RESOURCES="$resources"
prefs="$out/config/Varnolt/Varnolt.txt"
for signal in INT TERM; do
  # A game that could not reach the X server at all (a display shared with a busy machine can
  # refuse a connection now and then) is started again: that is not what this test is about.
  up=""
  for try in 1 2 3; do
    "$game" > "$out/game-$signal.txt" 2>&1 &
    pid=$!
    for i in $(seq 1 100); do
      if xdotool search --name '^Varnolt$' > /dev/null 2>&1; then up=1; break; fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$up" ] && break
    if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; wait "$pid" 2>/dev/null; break; fi
    wait "$pid" 2>/dev/null
    grep -q 'failed to open display' "$out/game-$signal.txt" || break
    echo "signals: the game could not open the display (try $try)"
    sleep 1
  done
  [ -n "$up" ] || { echo "signals: no window"; tail -5 "$out/game-$signal.txt"; exit 1; }
  sleep 2
  [ -f "$prefs" ] || { kill -9 "$pid"; echo "signals: the first run wrote no preferences file"; exit 1; }
  before=$(cat "$prefs")
  kill -"$signal" "$pid"
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    echo "signals: SIG$signal did not end the game"
    tail -20 "$out/game-$signal.txt"
    exit 1
  fi
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || { echo "signals: SIG$signal ended the game with status $status"; exit 1; }
  [ "$(cat "$prefs")" = "$before" ] || { echo "signals: the preferences changed after SIG$signal"; exit 1; }
  if ls -A "$out/config/Varnolt" | grep -q '\.tmp-'; then echo "signals: a temporary file was left"; exit 1; fi
done
echo "signals: passed"
