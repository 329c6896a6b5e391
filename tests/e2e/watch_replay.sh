#!/usr/bin/env bash
# End to end: the real window under Xvfb opens a recorded match through "Bomber" > "Watch
# replay..." and its file dialog with key presses, watches it at 4x to its end, and comes back
# to the live game. On screenshots: the view shows the match's area with the controls under it,
# things move while it plays, and at the end the window has its size and picture back.
# Usage: watch_replay.sh DETONIA_BINARY MAP_FILE MATCH_FILE
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$(realpath "$1")
map=$(realpath "$2")
match=$(realpath "$3")
start_display

cd "$work"
"$binary" --map "$map" >"$work/game.log" 2>&1 &
game_pid=$!
pids+=($game_pid)
window=$(wait_window Detonia)

size() { xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' '; }
# until_size CONDITION SECONDS: polls the window's size until `[ "$(size)" CONDITION ]` holds.
until_size() {
  local deadline=$((SECONDS + $3))
  while [ $SECONDS -lt $deadline ]; do
    [ "$(size)" "$1" "$2" ] && return 0
    sleep 0.2
  done
  return 1
}
pixels_differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }

# The live game drawn: its area, not the black of a view not yet painted.
painted() { shot live; [ "$(convert "$work/live.png" -format '%[fx:mean>0.05]' info:)" = 1 ]; }
shows_the_match() { shot first; [ "$(pixels_differing live first)" -gt 20000 ]; }
moving() { shot playing; moved=$(pixels_differing first playing); [ -n "$moved" ] && [ "$moved" -gt 200 ]; }
live_again() { shot back; changed=$(pixels_differing live back); [ -n "$changed" ] && [ "$changed" -lt 6000 ]; }

live_size=$(size)
echo "live: $live_size"
wait_for 20 painted || fail "the live game was not drawn"

menu "$window" b w
dialog=$(wait_window "Watch replay" 10)
focus "$dialog"
xdotool type --delay 20 "$match"
xdotool key Return
until_size != "$live_size" 30 || fail "the replay did not take the view (still $(size))"
echo "watching: $(size)"
focus "$window"
xdotool key space  # paused on its first frame for a steady picture
wait_for 20 shows_the_match || fail "the view does not show the match's area"

xdotool key space 4
wait_for 20 moving || fail "nothing moved while the replay played"
echo "pixels changed while playing: $moved"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"

# 340 ticks at 4x, then a short pause on the last one: back to the live game.
until_size = "$live_size" 120 || fail "the replay did not end (still $(size))"
# Only what moves by itself in the live game (waving flags) may differ.
wait_for 20 live_again || fail "the live game's picture did not come back ($changed)"
echo "pixels that differ from the live game before: $changed"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
echo "PASS"
