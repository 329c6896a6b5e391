# Shared helpers of the end-to-end tests: an Xvfb display of our own, windows found by title,
# key presses, clicks and screenshots. Source it; it sets $work and cleans up on exit.
set -u
work=$(mktemp -d)
pids=()

# DETONIA_E2E_KEEP=DIR keeps the screenshots and logs there.
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  if [ -n "${DETONIA_E2E_KEEP:-}" ]; then
    mkdir -p "$DETONIA_E2E_KEEP"
    cp "$work"/*.png "$work"/*.log "$work"/*.trace "$DETONIA_E2E_KEEP"/ 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; import -window root "$work/failure.png" 2>/dev/null; for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done; exit 1; }

# wait_for SECONDS COMMAND...: until the command succeeds, tried afresh every tenth of a second.
wait_for() {
  local until=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# Xvfb picks a free display and tells us its number.
start_display() {
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 30 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
  export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/xdg" QT_QPA_PLATFORM=xcb
  mkdir -m 700 "$work/xdg"
}

# wait_window TITLE [TIMEOUT]: the newest window with exactly that title.
wait_window() {
  local id
  id=$(timeout "${2:-20}" xdotool search --sync --onlyvisible --name "^$1\$" | tail -1)
  [ -n "$id" ] || fail "no window \"$1\""
  echo "$id"
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
count_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
has_windows() { [ "$(count_windows "$1")" -ge "$2" ]; }
no_window() { [ "$(count_windows "$1")" = 0 ]; }
# click WINDOW X Y: a left click at a point inside the window. Input reaches the program in the
# order it is sent, so what follows goes after the click.
click() {
  focus "$1"
  xdotool mousemove --window "$1" "$2" "$3" click 1
}
# Open menus are windows of their own, named "detonia" (xdotool's search by name misses them).
menus() {
  local n=0 id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = detonia ] && n=$((n + 1))
  done
  echo "$n"
}
menus_open() { [ "$(menus)" -ge "$1" ]; }
no_menu() { [ "$(menus)" = 0 ]; }
# menu WINDOW LETTER KEY...: opens a menu of the window by its mnemonic (again, should a window
# that has just appeared miss it), then presses each key once the menu it goes to is up (a key
# goes into a submenu after the key that opened it).
menu() {
  local window=$1 letter=$2 level=1 attempt; shift 2
  wait_for 20 no_menu || fail "a menu stayed open"
  for attempt in 1 2 3 4 5 6; do
    focus "$window"
    xdotool key "alt+$letter"
    wait_for 5 menus_open 1 && break
    xdotool key Escape
  done
  for key in "$@"; do
    wait_for 20 menus_open "$level" || fail "the menu for \"$key\" did not open"
    xdotool key "$key"
    level=$((level + 1))
  done
}

# type_into WINDOW X Y TEXT: replaces the text of the box at that point.
type_into() {
  click "$1" "$2" "$3"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$4"
}
shot() { import -window root "$work/$1.png"; }
# steady_shot NAME: a screenshot once two in a row are alike (what was opened is drawn).
alike() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }
steady() { shot steady_new; [ -f "$work/steady.png" ] && alike steady steady_new; local same=$?; mv "$work/steady_new.png" "$work/steady.png"; return $same; }
steady_shot() {
  rm -f "$work/steady.png"
  wait_for 20 steady || fail "the screen did not settle"
  cp "$work/steady.png" "$work/$1.png"
}
# The box around the pixels that differ between two screenshots: WxH+X+Y.
changed_box() {
  compare -metric AE "$work/$1.png" "$work/$2.png" -compose src -highlight-color white \
    -lowlight-color black "$work/diff.png" 2>/dev/null
  convert "$work/diff.png" -trim -format '%@' info: 2>/dev/null
}
# Bomber > Player One > Create in WINDOW, then the dialog: Tab to the teams, Space, Return.
create_player_one() {
  menu "$1" b p c
  local dialog
  dialog=$(wait_window "Create player" 20)
  focus "$dialog"
  [ -n "${2:-}" ] && xdotool type --delay 30 "$2"
  xdotool key Tab space Return
  wait_for 20 no_window "Create player" || fail "the Create player dialog stayed open"
}

# Pictures of one game window, cell by cell. view_of WINDOW ROWS: where the view of an area ROWS
# cells high lies in the window's own screenshots (the window is the view plus 16 by 138 and the
# menu bar; the view sits 8 in from the left and 89 under the menu bar).
view_of() {
  game_window=$1
  local HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep '^HEIGHT=')"
  menu_bar=$((HEIGHT - $2 * 40 - 138))
  view_x=8
  view_y=$((menu_bar + 89))
}
# window_shot NAME: the game window alone, with no menu over it.
window_shot() {
  wait_for 20 no_menu || fail "a menu stayed open"
  xdotool windowraise "$game_window"
  import -window "$game_window" "$work/$1.png"
}
# crop SHOT X Y W H: a part of a window shot, as SHOT-X-Y.png.
crop() { convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage "$work/$1-$2-$3.png"; }
# same_part SHOT1 SHOT2 X Y W H: that part looks the same in both.
same_part() {
  crop "$1" "$3" "$4" "$5" "$6"
  crop "$2" "$3" "$4" "$5" "$6"
  [ "$(compare -metric AE "$work/$1-$3-$4.png" "$work/$2-$3-$4.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]
}
# same_cell SHOT1 COLUMN1 ROW1 SHOT2 COLUMN2 ROW2: the two cells look the same.
same_cell() {
  convert "$work/$1.png" -crop "40x40+$((view_x + ($2 - 1) * 40))+$((view_y + ($3 - 1) * 40))" +repage "$work/cell1.png"
  convert "$work/$4.png" -crop "40x40+$((view_x + ($5 - 1) * 40))+$((view_y + ($6 - 1) * 40))" +repage "$work/cell2.png"
  [ "$(compare -metric AE "$work/cell1.png" "$work/cell2.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]
}
# A cell now against the same cell in an earlier shot.
cell_as_in() { same_cell now "$2" "$3" "$1" "$2" "$3"; }
cell_changed_since() { ! cell_as_in "$@"; }
# arrived SHOT COLUMN ROW FROM_COLUMN FROM_ROW: a fresh shot shows someone wholly in the cell, come
# from the next one, which looks again as in SHOT (or as the cell named by $also_like, if set).
arrived() {
  window_shot now
  cell_changed_since "$1" "$2" "$3" || return 1
  cell_as_in "$1" "$4" "$5" && return 0
  [ -n "${also_like:-}" ] && same_cell now "$4" "$5" $also_like
}
# A fresh shot in which every cell named looks as in SHOT: cells_as_in SHOT COLUMN ROW ...
cells_as_in() {
  local shot=$1; shift
  window_shot now
  while [ $# -gt 0 ]; do cell_as_in "$shot" "$1" "$2" || return 1; shift 2; done
}
fresh_cell_changed_since() { window_shot now; cell_changed_since "$@"; }
# Keys into the game window: a tap between two ticks counts for the next tick.
tap() { focus "$game_window"; xdotool key "$1"; }
# hold_until KEYS COMMAND...: the keys held down until the command succeeds (a minute at most).
hold_until() {
  local keys=$1 found; shift
  focus "$game_window"
  xdotool keydown $keys
  wait_for 60 "$@"
  found=$?
  xdotool keyup $keys
  return $found
}
