#!/bin/sh
# Makes the liquid game's sound cues (WAV) and music loops (Ogg Vorbis) into a resource folder.
#   make_sounds.sh <varnolt_assets binary> <resource dir>
set -e
tool="$1"
dir="$2"
"$tool" --sounds "$dir"
oggenc -Q -q 3 -o "$dir/Feldane - VarnoltMenu.ogg" "$dir/music-menu.wav"
oggenc -Q -q 3 -o "$dir/Feldane - Coyoacan Plaza.ogg" "$dir/music-game1.wav"
oggenc -Q -q 3 -o "$dir/Feldane - Ride The Phoenix.ogg" "$dir/music-game2.wav"
rm -f "$dir/music-menu.wav" "$dir/music-game1.wav" "$dir/music-game2.wav"
