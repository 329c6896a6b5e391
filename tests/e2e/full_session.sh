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

has_windows() { [ "$(count_windows "$1")" -ge "$2" ]; }
width_is() { [ "$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" = "$2" ]; }
in_file() { grep -q "$1" "$2"; }
wait_for() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
menu() { focus "$window"; xdotool key "alt+$1"; sleep 0.3; xdotool key "$2"; sleep 0.3; [ -n "${3:-}" ] && xdotool key "$3"; sleep 0.3; }
hold() { focus "$window"; xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.2; }
press() { hold "$1" 0.15; }  # held across a few ticks, which sample the keys

mkdir "$work/run"
cd "$work/run"
# The README's run command, from a fresh folder (bomber.cfg lands there).
"$source_dir/tools/run-game.sh" >"$work/game.log" 2>&1 &
pids+=($!)
window=$(wait_window Detonia 120)
sleep 1
width_is "$window" 536 || fail "the game did not start with the Arena"
shot started

# Load map > the file dialog: the Frontier (18 by 13 cells: a window 736 wide).
menu b l
dialog=$(wait_window "Load map" 10)
focus "$dialog"
xdotool type --delay 20 "$source_dir/maps/frontier.dtm"
xdotool key Return
wait_for 10 width_is "$window" 736 || fail "the Frontier did not load"
echo "loaded another map"

# Player one: Alice, Red, Bomber. Player two: Bob, Blue, Engineer, by clicks in the dialog.
create_player_one "$window" Alice
menu b t c
dialog=$(wait_window "Create player" 10)
type_into "$dialog" 120 35 Bob
click "$dialog" 30 106    # "Blue team"
click "$dialog" 150 106   # "Engineer"
click "$dialog" 50 212    # "Create"
sleep 1.5
shot players
echo "created a Bomber and an Engineer"

# Alice (Red base 3,7) walks two cells right and bombs: the blast breaks the boulder above.
hold Right 0.55
shot walked
press space
hold Left 0.55
sleep 3.5
shot boulder_broken
# She bombs her own base and stays: a death (Red kills 1), then Space respawns her.
press space
sleep 3.5
shot dead
press space
sleep 1.5
shot respawned

# Bob (Blue base 16,7) walks two cells down off his territory, claims the cell, then builds.
hold x 0.55
press q
sleep 1.5
press a
sleep 1
shot claimed_and_built
echo "walked, bombed, died, respawned, claimed and built"

# Kills limit 2 through "Server ...", then Alice's second death ends the round.
menu m r
dialog=$(wait_window "Server options" 10)
type_into "$dialog" 250 234 2
xdotool key Return
sleep 0.3
press space
wait_for 8 has_windows "Game over" 1 || fail "no \"Game over\" ranking"
shot game_over
over=$(xdotool search --onlyvisible --name '^Game over$' | head -1)
focus "$over"; xdotool key Return
sleep 0.5
echo "saw the game over ranking"

# Full screen and back.
geometry_before=$(xdotool getwindowgeometry "$window" | tail -2)
menu v f
sleep 1
shot full_screen
width_is "$window" 1280 || fail "full screen did not cover the screen"
press Escape
sleep 1
[ "$(xdotool getwindowgeometry "$window" | tail -2)" = "$geometry_before" ] || fail "the window did not come back to its place"
echo "full screen and back"

# Visual options: class icons on, then the program closes and starts again with them on.
menu v o
dialog=$(wait_window "Visual Options" 10)
click "$dialog" 30 34     # "Show players pro"
click "$dialog" 50 268    # "Ok"
menu b x
wait_for 10 in_file "^YES" "$work/run/bomber.cfg" || fail "bomber.cfg was not written"
"$source_dir/tools/run-game.sh" >"$work/game2.log" 2>&1 &
pids+=($!)
window=$(wait_window Detonia 60)
sleep 1
menu v o
dialog=$(wait_window "Visual Options" 10)
shot options_after_restart
focus "$dialog"; xdotool key Escape
echo "visual options kept across a restart: $(tr -d '\r' < "$work/run/bomber.cfg" | tr '\n' ' ')"
echo "PASS"
