#!/usr/bin/env bash
# End to end: the real game window under Xvfb. Starts the game with a map, creates player one
# through the real dialog with key presses, walks it right with the arrow key, and checks on
# screenshots that the player's picture appeared and then moved along its row.
# Usage: window_walk.sh DETONIA_BINARY MAP_FILE
set -u
binary=$1
map=$(realpath "$2")
work=$(mktemp -d)
xvfb_pid=""
game_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display and tells us its number.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/xdg" QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/xdg"

cd "$work"
"$binary" --map "$map" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Detonia$' | head -1)
[ -n "$window" ] || fail "no game window"
sleep 1

focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
shot() { import -window root "$work/$1.png"; }
# The box around the pixels that differ between two screenshots: WxH+X+Y.
changed_box() {
  compare -metric AE "$work/$1.png" "$work/$2.png" -compose src -highlight-color white \
    -lowlight-color black "$work/diff.png" 2>/dev/null
  convert "$work/diff.png" -trim -format '%@' info: 2>/dev/null
}

focus "$window"
shot before
# Bomber > Player One > Create, then the dialog: name, Tab to the teams, Space for Red, Return.
xdotool key alt+b; sleep 0.3
xdotool key p; sleep 0.3
xdotool key c
dialog=$(timeout 10 xdotool search --sync --name '^Create player$' | head -1)
[ -n "$dialog" ] || fail "the Create player dialog did not open"
focus "$dialog"
xdotool type --delay 50 Alice
xdotool key Tab space Return
sleep 2  # the player appears within about a second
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
