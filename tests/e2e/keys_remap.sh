#!/usr/bin/env bash
# End to end: the real game window under Xvfb. Moves player one's bomb from Space to B
# through "Visual" > "Keys..." with key presses only, closes the game, starts it again in the
# same folder, creates player one and checks on screenshots that Space lays no bomb any more
# and B does.
# Usage: keys_remap.sh DETONIA_BINARY MAP_FILE
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$(realpath "$1")
map=$(realpath "$2")
start_display

start_game() {
  "$binary" --map "$map" >"$work/$1.log" 2>&1 &
  game_pid=$!
  pids+=($game_pid)
  window=$(wait_window Detonia)
}
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
keys_file_has() { grep -q "$1" "$work/keys.cfg" 2>/dev/null; }

cd "$work"
start_game first
menu "$window" v k
dialog=$(wait_window Keys 20)
focus "$dialog"
# The first table has the focus on player one's "Up": down to "Action one", Enter, then B.
xdotool key Down Down Down Down Return
xdotool key b
shot keys_dialog
xdotool key alt+o
wait_for 20 keys_file_has "^one action1 B PadA$" || fail "keys.cfg does not hold the new key: $(cat "$work/keys.cfg" 2>&1)"
echo "remapped: $(grep '^one action1' "$work/keys.cfg")"

# Bomber > Exit, then a new start in the same folder.
menu "$window" b x
wait_for 20 game_ended || fail "the game did not close"
[ -f "$work/bomber.cfg" ] || fail "bomber.cfg was not written at close"
start_game second
view_of "$window" 11  # the Arena; Red's base at 2,2 with a crate three cells to its right
window_shot empty

create_player_one "$window" Alice
wait_for 30 fresh_cell_changed_since empty 2 2 || fail "the player did not appear"
shot appeared
# Space, then a walk to the crate: the walk takes some tens of ticks, the fuse of a bomb far
# more, so a bomb laid by Space would still lie on the base when the player gets there.
tap space
hold_until Right arrived empty 4 2 3 2 || fail "the player did not walk right to the crate"
shot after_space
cell_as_in empty 2 2 || fail "Space still laid a bomb"
echo "Space lays no bomb"

window_shot walked
hold_until b fresh_cell_changed_since walked 4 2 || fail "B laid no bomb"
shot after_b
box=$(changed_box after_space after_b)
echo "after B: $box"
width=${box%%x*}
[ -n "$box" ] && [ "$width" -ge 20 ] && [ "$width" -le 60 ] || fail "B changed more than a cell ($box)"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
echo "PASS"
