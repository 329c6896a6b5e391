#!/usr/bin/env bash
# End to end: `detonia --edit` under Xvfb, driven by key presses and mouse drags. Makes a new
# 7 by 5 map, places two bases, drags a row of crates, saves it as a map file (which
# detonia-map then checks and dumps), and test-plays it: the game window opens at the map's size
# and shows the same walls the editor drew.
# Usage: map_editor.sh DETONIA_BINARY DETONIA_MAP_BINARY
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$(realpath "$1")
maptool=$(realpath "$2")
start_display

cd "$work"
"$binary" --edit >"$work/editor.log" 2>&1 &
pids+=($!)
editor=$(wait_window "Detonia map editor - .*")

# Ctrl+N again, should a window that has just appeared miss it.
for _ in 1 2 3 4 5 6; do
  focus "$editor"
  xdotool key ctrl+n
  wait_for 5 has_windows "New map" 1 && break
done
dialog=$(wait_window "New map" 20)
focus "$dialog"
xdotool key ctrl+a; xdotool type --delay 30 "Tiny duel"
xdotool key Tab ctrl+a; xdotool type --delay 30 7
xdotool key Tab ctrl+a; xdotool type --delay 30 5
xdotool key Return
wait_for 20 no_window "New map" || fail "the New map dialog stayed open"

# The map is where turning the grid off changes the picture: its lines run along the cell
# edges from side to side.
focus "$editor"
xdotool mousemove 5 400
steady_shot grid  # the new map drawn
xdotool key ctrl+g
grid_off() {
  shot plain
  compare -metric AE "$work/grid.png" "$work/plain.png" -compose src -highlight-color white \
    -lowlight-color black "$work/diff.png" 2>/dev/null
  box=$(convert "$work/diff.png" -trim -format '%wx%h%O' info:)
  [ "${box%%+*}" = 280x200 ]
}
wait_for 20 grid_off
echo "grid lines: $box"
width=${box%%x*}; rest=${box#*x}; height=${rest%%+*}; rest=${rest#*+}; left=${rest%%+*}; top=${rest#*+}
[ "$width" = 280 ] && [ "$height" = 200 ] || fail "the map's grid covers ${box}, not 7 by 5 cells of 40"
cell_x() { echo $((left + ($1 - 1) * 40 + 20)); }
cell_y() { echo $((top + ($1 - 1) * 40 + 20)); }
# Each step waits until it shows before the next: a key's in the palette (its page or its
# chosen item), a click's in its cell. A drag paints the line between the points it passes.
eval "$(xdotool getwindowgeometry --shell "$editor")"
palette="$((X + 12)) $((Y + 100)) 300 380"
changed_since() { shot now; ! same_part now "$1" $2 $3 $4 $5; }
palette_keys() {
  shot before_keys
  xdotool key "$@"
  wait_for 20 changed_since before_keys $palette || fail "the palette did not answer $*"
}
cell_box() { echo "$((left + ($1 - 1) * 40)) $((top + ($2 - 1) * 40)) 40 40"; }
put() {
  shot before_put
  xdotool mousemove "$(cell_x "$1")" "$(cell_y "$2")" click 1 mousemove 5 400
  wait_for 20 changed_since before_put $(cell_box "$1" "$2") || fail "nothing was put at $1,$2"
}

# Bases: Red's button is the first on the page; Blue's answers Alt+B.
palette_keys ctrl+5
put 2 2
palette_keys alt+b
put 6 4
# Crates (block code 2, which the page starts on): typed into the code box all the same, then
# one drag along row 3. The saved file shows what was drawn.
palette_keys ctrl+2
xdotool key alt+c ctrl+a; xdotool type --delay 30 2; xdotool key Tab
shot before_drag
xdotool mousemove "$(cell_x 3)" "$(cell_y 3)" mousedown 1 mousemove "$(cell_x 4)" "$(cell_y 3)" \
  mousemove "$(cell_x 5)" "$(cell_y 3)" mouseup 1 mousemove 5 400
wait_for 20 changed_since before_drag $(cell_box 5 3) || fail "the drag drew nothing"
shot drawn
convert "$work/drawn.png" -crop "280x40+${left}+${top}" +repage "$work/editor_top_row.png"

xdotool key ctrl+shift+s
save=$(wait_window "Save as map file" 10)
focus "$save"
# The dialog's name box has the focus once its window does.
xdotool type --delay 20 "$work/tiny.dtm"
xdotool key Return
wait_for 20 test -f "$work/tiny.dtm" || fail "the map was not saved"
wait_for 20 no_window "Save as map file" || fail "the file dialog stayed open"
"$maptool" check "$work/tiny.dtm" | tee "$work/check.log" | grep -q "ok, 7 by 5, 2 teams" || fail "check: $(cat "$work/check.log")"
"$maptool" dump "$work/tiny.dtm" >"$work/dump.log"
grep -q '^name "Tiny duel"$' "$work/dump.log" || fail "the name is not in the map"
grep -q '^base red 2 2$' "$work/dump.log" && grep -q '^base blue 6 4$' "$work/dump.log" || fail "the bases are not where they were put"
grep -q '^#\.+++\.#$' "$work/dump.log" || fail "the crates are not on row 3: $(cat "$work/dump.log")"

# Test play: with no game window yet, the editor opens one.
focus "$editor"
xdotool key ctrl+t
game=$(wait_window Detonia 30)
sized() { eval "$(xdotool getwindowgeometry --shell "$game")"; [ "$WIDTH" = 296 ]; }
wait_for 20 sized || fail "the game window is $WIDTH wide, not the 7 cells of the map and its frame (296)"
# Once drawn, the game's top row is the editor's.
same_top_row() {
  eval "$(xdotool getwindowgeometry --shell "$game")"
  local menu=$((HEIGHT - 200 - 138))
  shot playing
  convert "$work/playing.png" -crop "280x40+$((X + 8))+$((Y + menu + 89))" +repage "$work/game_top_row.png"
  differing=$(compare -metric AE "$work/editor_top_row.png" "$work/game_top_row.png" null: 2>&1 | cut -d' ' -f1)
  [ "$differing" = 0 ]
}
wait_for 20 same_top_row
echo "top row: $differing pixels differ"
[ "$differing" = 0 ] || fail "the game's top row differs from the editor's in $differing pixels"
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended"
echo "PASS"
