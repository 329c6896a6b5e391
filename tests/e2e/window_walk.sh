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
view_of "$window" 11  # the Arena, 13 by 11 cells; Red's base at 2,2
window_shot empty
shot before

create_player_one "$window" Alice
# The player's picture, one cell's worth, on Red's base.
appeared() {
  window_shot now
  cell_changed_since empty 2 2 || return 1
  shot appeared
  box=$(changed_box before appeared)
  width=${box%%x*}
  [ -n "$box" ] && [ "$width" -ge 20 ] && [ "$width" -le 60 ]
}
wait_for 30 appeared || fail "no player picture appeared (${box:-})"
echo "appeared: $box"

# From its base the player walks right along its row until the first crate, two cells on.
hold_until Right arrived empty 4 2 3 2 || fail "the player did not walk right to the crate"
shot walked
box=$(changed_box appeared walked)
echo "walked: $box"
rest=${box#*x}; height=${rest%%+*}; width=${box%%x*}
[ -n "$box" ] && [ "$width" -ge 80 ] && [ "$height" -le 60 ] || fail "the player did not walk right along its row ($box)"
cells_as_in empty 2 2 3 2 || fail "the player left something behind"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
echo "PASS"
