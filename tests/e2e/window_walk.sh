#!/usr/bin/env bash
# End to end: the real game window under Xvfb. Starts the game with a map, creates player one
# through the real dialog with key presses, walks it right with the arrow key, and checks on
# screenshots that the player's picture appeared and then moved along its row.
# Usage: window_walk.sh DETONIA_BINARY MAP_FILE
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$(realpath "$1")
map=$(realpath "$2")
start_display

cd "$work"
"$binary" --map "$map" >"$work/game.log" 2>&1 &
game_pid=$!
pids+=($game_pid)
window=$(wait_window Detonia)
sleep 1

focus "$window"
shot before
create_player_one "$window" Alice
sleep 1.5  # the player appears within about a second
focus "$window"
shot appeared

box=$(changed_box before appeared)
echo "appeared: $box"
width=${box%%x*}
[ -n "$box" ] && [ "$width" -ge 20 ] && [ "$width" -le 60 ] || fail "no player picture appeared ($box)"

xdotool keydown Right; sleep 0.8; xdotool keyup Right
sleep 0.3
shot walked
box=$(changed_box appeared walked)
echo "walked: $box"
rest=${box#*x}; height=${rest%%+*}; width=${box%%x*}
# From its base the player walks right along its row until the first crate, two cells on.
[ -n "$box" ] && [ "$width" -ge 80 ] && [ "$height" -le 60 ] || fail "the player did not walk right ($box)"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
echo "PASS"
