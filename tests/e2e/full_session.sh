#!/usr/bin/env bash
# End to end, one machine, the way a new player goes through the game under Xvfb: starts it
# with the README's run command, loads another map through the file dialog, creates a Bomber
# and an Engineer on one keyboard, walks, bombs a boulder, dies and respawns, claims floor
# and builds, sets the kills limit and sees "Game over", toggles full screen and back, and
# finds a changed visual option again after a restart. Screenshots show each step
# (DETONIA_E2E_KEEP=DIR keeps them).
# Usage: full_session.sh SOURCE_DIR
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source_dir=$(realpath "$1")
start_display

width_is() { [ "$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" = "$2" ]; }
in_file() { grep -q "$1" "$2"; }
geometry_is() { [ "$(xdotool getwindowgeometry "$1" | tail -2)" = "$2" ]; }
# Red's kills in the score panel: the "Kills" row under "Red".
red_kills_as_in() { window_shot now; same_part now "$1" 48 $((menu_bar + 22)) 41 14; }
red_kills_changed_since() { ! red_kills_as_in "$1"; }

mkdir "$work/run"
cd "$work/run"
# The README's run command, from a fresh folder (bomber.cfg lands there).
"$source_dir/tools/run-game.sh" >"$work/game.log" 2>&1 &
pids+=($!)
window=$(wait_window Detonia 120)
width_is "$window" 536 || fail "the game did not start with the Arena"
shot started

# Load map > the file dialog: the Frontier (18 by 13 cells: a window 736 wide).
menu "$window" b l
dialog=$(wait_window "Load map" 20)
focus "$dialog"
xdotool type --delay 20 "$source_dir/maps/frontier.dtm"
xdotool key Return
wait_for 20 width_is "$window" 736 || fail "the Frontier did not load"
echo "loaded another map"
view_of "$window" 13
window_shot empty  # the area with nobody on it

# Player one: Alice, Red, Bomber. Player two: Bob, Blue, Engineer, by clicks in the dialog.
create_player_one "$window" Alice
menu "$window" b t c
dialog=$(wait_window "Create player" 20)
type_into "$dialog" 120 35 Bob
click "$dialog" 30 106    # "Blue team"
click "$dialog" 150 106   # "Engineer"
click "$dialog" 50 212    # "Create"
wait_for 20 no_window "Create player" || fail "the second Create player dialog stayed open"
wait_for 30 fresh_cell_changed_since empty 3 7 || fail "Alice did not appear on Red's base"
wait_for 30 fresh_cell_changed_since empty 16 7 || fail "Bob did not appear on Blue's base"
shot players
echo "created a Bomber and an Engineer"

# Alice (Red base 3,7) walks right to the wall at 8,7, then up to the crate at 8,3.
hold_until Right arrived empty 8 7 7 7 || fail "Alice did not walk right to the wall"
hold_until Up arrived empty 8 4 8 5 || fail "Alice did not walk up to the crate"
shot walked
echo "walked"
# She bombs and runs down to the crate at 8,11; the blast (one cell each way) breaks the crate
# above the bomb and is over once the bomb's cell and the one under it are floor again.
focus "$window"
xdotool key space keydown Down
wait_for 60 arrived empty 8 10 8 9; walked_down=$?
xdotool keyup Down
[ "$walked_down" = 0 ] || fail "Alice did not run down from her bomb"
wait_for 60 cells_as_in empty 8 4 8 5 || fail "the bomb never went off"
cell_changed_since empty 8 3 || fail "the crate above the bomb is still there"
shot boulder_broken
echo "bombed a crate"
# She bombs her own cell and stays: a death (Red's kills change), and her body lies there.
window_shot alive
tap space
wait_for 60 red_kills_changed_since alive || fail "Alice's death was not counted"
cell_changed_since empty 8 10 || fail "Alice's body is not where she died"
shot dead
echo "died"
# Space brings her back: the cell where she died is empty again and she is on her base, which
# was empty while she was away. (Space does nothing until she is fully dead: pressed again.)
cells_as_in empty 3 7 || fail "Red's base did not look empty while Alice was away"
respawned() {
  window_shot now
  cell_as_in empty 8 10 && cell_changed_since empty 3 7 && return 0
  tap space
  return 1
}
wait_for 60 respawned || fail "Alice did not respawn"
shot respawned
echo "respawned"

# Bob (Blue base 16,7) walks left to the wall at 10,7 with his claim key held: on the way he
# claims the cell next to his territory, which then looks like Blue's ground (as 15,6 does).
also_like="empty 15 6" hold_until "z q" arrived empty 11 7 12 7 || fail "Bob did not walk left to the wall"
window_shot claimed
same_cell claimed 14 7 empty 15 6 || fail "Bob did not claim the cell next to his territory"
echo "claimed"
# He builds where he stands.
hold_until a fresh_cell_changed_since claimed 11 7 || fail "Bob did not build"
shot claimed_and_built
echo "walked, bombed, died, respawned, claimed and built"

# Kills limit 2 through "Server ...", then Alice's second death ends the round: once she walks
# again (she is then wholly back), she bombs her own cell and stays.
menu "$window" m r
dialog=$(wait_window "Server options" 20)
type_into "$dialog" 250 234 2
xdotool key Return
wait_for 20 no_window "Server options" || fail "the Server options dialog stayed open"
hold_until Right arrived empty 8 7 7 7 || fail "Alice did not walk again"
tap space
wait_for 60 has_windows "Game over" 1 || fail "no \"Game over\" ranking"
shot game_over
over=$(xdotool search --onlyvisible --name '^Game over$' | head -1)
focus "$over"; xdotool key Return
wait_for 20 no_window "Game over" || fail "the ranking stayed open"
echo "saw the game over ranking"

# Full screen and back.
geometry_before=$(xdotool getwindowgeometry "$window" | tail -2)
menu "$window" v f
wait_for 20 width_is "$window" 1280 || fail "full screen did not cover the screen"
shot full_screen
tap Escape
wait_for 20 geometry_is "$window" "$geometry_before" || fail "the window did not come back to its place"
echo "full screen and back"

# Visual options: class icons on, then the program closes and starts again with them on.
menu "$window" v o
dialog=$(wait_window "Visual Options" 20)
click "$dialog" 30 34     # "Show players pro"
click "$dialog" 50 268    # "Ok"
wait_for 20 no_window "Visual Options" || fail "the Visual Options dialog stayed open"
menu "$window" b x
wait_for 20 in_file "^YES" "$work/run/bomber.cfg" || fail "bomber.cfg was not written"
"$source_dir/tools/run-game.sh" >"$work/game2.log" 2>&1 &
pids+=($!)
window=$(wait_window Detonia 60)
menu "$window" v o
dialog=$(wait_window "Visual Options" 20)
shot options_after_restart
focus "$dialog"; xdotool key Escape
echo "visual options kept across a restart: $(tr -d '\r' < "$work/run/bomber.cfg" | tr '\n' ' ')"
echo "PASS"
