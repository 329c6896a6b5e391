#!/usr/bin/env bash
# End to end: the real window under Xvfb switched to 2x through "Visual" > "Zoom" > "2x" with
# key presses. On screenshots the window grows by the view's size, the view shows the same
# picture twice as large, and every game pixel is a sharp 2x2 block; the choice is in keys.cfg.
# Usage: zoom_view.sh DETONIA_BINARY MAP_FILE (a 9 by 9 area: 360 by 360 pixels at 1x)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$(realpath "$1")
map=$(realpath "$2")
start_display

cd "$work"
"$binary" --map "$map" >"$work/game.log" 2>&1 &
pids+=($!)
window=$(wait_window Detonia)

geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }
# view_crop SHOT ZOOM NAME: the view out of a screenshot, found from the window's place and size
# (the client area is the view plus 16 by 138; the menu bar is the rest).
view_crop() {
  geometry
  local side=$((360 * $2))
  local menu=$((HEIGHT - side - 138))
  convert "$work/$1.png" -crop "${side}x${side}+$((X + 8))+$((Y + menu + 89))" +repage "$work/$3.png"
}
pixels_differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }

width_is() { geometry; [ "$WIDTH" = "$1" ]; }
# The view drawn: the area's walls and floor, not the black of a view not yet painted.
painted() { shot one; view_crop one 1 view1; [ "$(convert "$work/view1.png" -format '%[fx:mean>0.1]' info:)" = 1 ]; }
# At 2x, once drawn: sharp (shrinking each 2x2 block to one pixel and back gives the same
# picture) and the same picture (only what moves between the two shots, waving flags, may differ).
shows_twice_as_large() {
  shot two
  view_crop two 2 view2
  convert "$work/view2.png" -sample 50% "$work/half.png"
  convert "$work/half.png" -sample 200% "$work/back.png"
  blurred=$(pixels_differing view2 back)
  changed=$(pixels_differing view1 half)
  [ "$blurred" = 0 ] && [ -n "$changed" ] && [ "$changed" -lt 6000 ]
}

wait_for 20 width_is 376 || fail "the window at 1x is $WIDTH wide, not 376"
height_before=$HEIGHT
wait_for 20 painted || fail "the view was not drawn"

menu "$window" v z 2
grown() { geometry; [ "$WIDTH" = 736 ] && [ $((HEIGHT - height_before)) = 360 ]; }
wait_for 20 grown || fail "the window at 2x is $WIDTH wide (not 736) and grew by $((HEIGHT - height_before)) (not 360)"
echo "2x: ${WIDTH}x${HEIGHT} at $X,$Y"
wait_for 20 shows_twice_as_large
echo "pixels outside whole 2x2 blocks: $blurred"
[ "$blurred" = 0 ] || fail "the 2x view is not made of 2x2 blocks ($blurred pixels differ)"
echo "pixels that differ from the 1x view: $changed of 129600"
[ -n "$changed" ] && [ "$changed" -lt 6000 ] || fail "the 2x view does not show the 1x picture ($changed)"
grep -qx "option zoom 2" "$work/keys.cfg" || fail "keys.cfg does not keep the choice"
echo "PASS"
