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
  sleep 1
}
press() { focus "$window"; xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.3; }

cd "$work"
start_game first
focus "$window"
xdotool key alt+v; sleep 0.3; xdotool key k
dialog=$(wait_window Keys 10)
focus "$dialog"
sleep 0.3
# The first table has the focus on player one's "Up": down to "Action one", Enter, then B.
xdotool key Down Down Down Down Return
sleep 0.2
xdotool key b
sleep 0.2
shot keys_dialog
xdotool key alt+o
sleep 0.5
grep -q "^one action1 B PadA$" "$work/keys.cfg" || fail "keys.cfg does not hold the new key: $(cat "$work/keys.cfg" 2>&1)"
echo "remapped: $(grep '^one action1' "$work/keys.cfg")"

# Bomber > Exit, then a new start in the same folder.
focus "$window"
xdotool key alt+b; sleep 0.3; xdotool key x
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not close"
[ -f "$work/bomber.cfg" ] || fail "bomber.cfg was not written at close"
start_game second

create_player_one "$window" Alice
sleep 1.5  # the player appears within about a second
shot appeared
press space
shot after_space
box=$(changed_box appeared after_space)
echo "after Space: ${box:-nothing}"
case "$box" in ""|0x0*) ;; *) fail "Space still did something ($box)" ;; esac

press b
shot after_b
box=$(changed_box after_space after_b)
echo "after B: $box"
width=${box%%x*}
[ -n "$box" ] && [ "$width" -ge 20 ] && [ "$width" -le 60 ] || fail "B laid no bomb ($box)"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
echo "PASS"
