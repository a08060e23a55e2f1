#!/bin/sh
# Plays the liquid game through its window under X, driven by xdotool: title menu, a new game on
# level 1 of zone 0, heaters built where the level's own plan puts them (turned as it says, with
# the arrow keys), the level won, the next level opened, progress in the preferences file after
# the game has ended. Screenshots go to the output folder.
#   playthrough.sh <varnolt binary> <resource dir> <output dir> <level descriptions dir>
set -u
game="$1"
resources="$2"
out="$3"
descriptions="$4"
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

# The window pixels below are those of a 1280 x 800 window: the options ask for that size (a
# fresh profile would take the largest size the screen has room for), zone 0 open as at first run.
mkdir -p "$out/config/Varnolt"
{
  printf '//version\n1\n//defaults\n1\n//fullscreen\n0\n//resolution\n1 1280 800\n//fsaa\n0\n//vbl\n0\n'
  printf '//music\n4\n//sound effects\n4\n//shadows\n0\n//levels\n'
  printf '1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n'
  for z in 1 2 3 4 5 6 7 8 9; do printf '0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n'; done
} > "$out/config/Varnolt/Varnolt.txt"
"$game" > "$out/game.txt" 2>&1 &
pid=$!
wid=""
for i in $(seq 1 100); do
  wid=$(xdotool search --name '^Varnolt$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no window"
sleep 1
size=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ { print $2 }')
[ "$size" = "1280x800" ] || fail "the window is $size, not 1280x800 (the screen needs room for it)"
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
# The plan's heaters of level 0-1: window pixel x, y and the number of left (-) or right (+)
# arrow taps (0.025 radians each) that turn the preview to the plan's angle in degrees. A player
# places one at a time, and a heater grows as it is built: heaters closer than a grown heater's
# width (24 image pixels) to one already taken would be taken back, and are left out.
plan=$(awk '$1 == "plan" && $3 == "place" && $4 == 50 {
  for (i = 0; i < n; ++i) if ((kept[i] - $5) ^ 2 < 24 ^ 2) next
  kept[n++] = $5
  wx = -0.5 + $5 / 160; wy = 1 - $6 / 120; a = ($7 == "" ? 0 : $7) * 3.14159265 / 180 / 0.025
  printf "%d %d %d\n", (wx / 2.07 + 0.5) * 1280, (0.5 - wy / 2.07) * 800, (a < 0 ? a - 0.5 : a + 0.5) }' \
  "$descriptions/L0-1.txt")
[ -n "$plan" ] || fail "no heaters in the plan of level 0-1"
wanted=$(echo "$plan" | wc -l)
# The tutorial message waits for a click; then the plan's heaters.
set -- $(button 50)
[ $# -eq 2 ] || fail "no heater button in Button.txt"
bx="$1"
by="$2"
for attempt in 1 2 3; do
  click 800 200
  sleep 0.5
  echo "$plan" | while read -r x y turns; do
    click "$bx" "$by"
    key=Right
    [ "$turns" -lt 0 ] && key=Left && turns=$((-turns))
    i=0
    while [ "$i" -lt "$turns" ]; do xdotool key --window "$wid" "$key"; sleep 0.05; i=$((i + 1)); done
    click "$x" "$y"
  done
  sleep 1
  [ "$(grep -c '^grow' "$out/game.txt")" -ge "$wanted" ] && break
  xdotool key --window "$wid" Escape
  sleep 2
done
shot building
[ "$(grep -c '^grow' "$out/game.txt")" -ge "$wanted" ] || fail "the heaters were not built"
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
