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
sleep 1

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

focus "$window"
live_size=$(size)
echo "live: $live_size"
shot live

xdotool key alt+b; sleep 0.3; xdotool key w
dialog=$(wait_window "Watch replay" 10)
focus "$dialog"
xdotool type --delay 20 "$match"
xdotool key Return
until_size != "$live_size" 20 || fail "the replay did not take the view (still $(size))"
echo "watching: $(size)"
focus "$window"
xdotool key space  # paused on its first frame for a steady picture
sleep 0.5
shot first
[ "$(pixels_differing live first)" -gt 20000 ] || fail "the view does not show the match's area"

xdotool key space 4
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
shot playing
moved=$(pixels_differing first playing)
echo "pixels changed while playing: $moved"
[ -n "$moved" ] && [ "$moved" -gt 200 ] || fail "nothing moved while the replay played"

# 340 ticks at 4x, then a short pause on the last one: back to the live game.
until_size = "$live_size" 60 || fail "the replay did not end (still $(size))"
sleep 0.5
shot back
changed=$(pixels_differing live back)
echo "pixels that differ from the live game before: $changed"
# Only what moves by itself in the live game (waving flags) may differ.
[ -n "$changed" ] && [ "$changed" -lt 6000 ] || fail "the live game's picture did not come back ($changed)"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
echo "PASS"
