#!/bin/sh
# Plays the liquid game through its window under X, driven by xdotool: title menu, a new game on
# level 1 of zone 0, heaters built, the level won, the next level opened, progress in the
# preferences file after the game has ended. Screenshots go to the output folder.
#   playthrough.sh <varnolt binary> <resource dir> <output dir>
set -u
game="$1"
resources="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out/config"
export XDG_CONFIG_HOME="$out/config" SDL_AUDIODRIVER=dummy VARNOLT_RESOURCES="$resources"
fail() {
  echo "playthrough: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  echo "--- game output ---"
  tail -40 "$out/game.txt"
  exit 1
}
shot() { import -window root "$out/$1.png" 2>/dev/null || true; }

"$game" > "$out/game.txt" 2>&1 &
pid=$!
wid=""
for i in $(seq 1 100); do
  wid=$(xdotool search --name '^Varnolt$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no window"
click() { xdotool mousemove --window "$wid" "$1" "$2" sleep 0.15 mousedown 1 sleep 0.12 mouseup 1; sleep 0.3; }
# A button of the in-game panel by id: the centre of its rectangle in a 1280 x 800 window.
button() {
  awk -F'\t' -v id="$1" 'NF >= 11 && $2 == id { printf "%d %d\n", ($3 + $5 / 2) * 1280, ($4 + $6 / 2) * 800; exit }' \
    "$resources/Button.txt"
}
sleep 3
shot menu
kill -0 "$pid" 2>/dev/null || fail "the game ended at start"

# New game, then level 1 of zone 0 (the first preview of the first row). Page changes run a
# short transition that ignores input: try again until the level has started.
for attempt in 1 2 3 4 5 6; do
  click 640 600
  sleep 2
  [ "$attempt" -eq 1 ] && shot levels
  click 177 88
  sleep 2
  grep -q "Other Stuff Loaded	0	1" "$out/game.txt" && break
done
grep -q "Other Stuff Loaded	0	1" "$out/game.txt" || fail "level 0-1 did not start"
# Let the view's start-up tilt settle (it decays with game frames).
sleep 5
# The tutorial message waits for a click; then three heaters on the floor under the source.
set -- $(button 50)
[ $# -eq 2 ] || fail "no heater button in Button.txt"
for attempt in 1 2 3; do
  click 800 200
  sleep 0.5
  for x in 702 795 887; do
    click "$1" "$2"
    click "$x" 683
  done
  sleep 1
  [ "$(grep -c '^grow' "$out/game.txt")" -ge 3 ] && break
  xdotool key --window "$wid" Escape
  sleep 2
done
shot building
[ "$(grep -c '^grow' "$out/game.txt")" -ge 3 ] || fail "the heaters were not built"
# Start.
set -- $(button 505)
click "$1" "$2"
grep -q "started = 1" "$out/game.txt" || { sleep 1; grep -q "started = 1" "$out/game.txt"; } || fail "the level did not start"
sleep 6
shot playing
# Wait for the win (the level ends when its sources run dry).
won=""
for i in $(seq 1 300); do
  if grep -q "You Win/Lose Premature = 1\|You Win/Lose = 1" "$out/game.txt"; then won=1; break; fi
  if grep -q "You Win/Lose = \(0\|-1\|-2\)" "$out/game.txt"; then fail "the level was lost"; fi
  sleep 0.5
done
[ -n "$won" ] || fail "the level was not won in time"
sleep 1
shot won
# Next level.
set -- $(button 509)
click "$1" "$2"
sleep 3
grep -q "NEXT" "$out/game.txt" || fail "the next level did not open"
shot next
# Back to the menus and out: the menu button, then Escape twice.
set -- $(button 500)
click "$1" "$2"
sleep 2
xdotool key --window "$wid" Escape
sleep 1
xdotool key --window "$wid" Escape
for i in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then fail "the game did not end on Escape"; fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status"
prefs="$out/config/Varnolt/Varnolt.txt"
[ -f "$prefs" ] || fail "no preferences file"
# Zone 0's row: level 1 completed (2), the others open.
row=$(grep -v '^/' "$prefs" | tail -10 | head -1)
case "$row" in
  2*) ;;
  *) fail "level 1 of zone 0 is not marked completed: '$row'" ;;
esac
echo "playthrough: passed (screenshots in $out)"
