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

# Xvfb picks a free display and tells us its number.
start_display() {
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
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
# click WINDOW X Y: a left click at a point inside the window.
click() {
  focus "$1"
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.2
}
# type_into WINDOW X Y TEXT: replaces the text of the box at that point.
type_into() {
  click "$1" "$2" "$3"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$4"
}
shot() { import -window root "$work/$1.png"; }
# The box around the pixels that differ between two screenshots: WxH+X+Y.
changed_box() {
  compare -metric AE "$work/$1.png" "$work/$2.png" -compose src -highlight-color white \
    -lowlight-color black "$work/diff.png" 2>/dev/null
  convert "$work/diff.png" -trim -format '%@' info: 2>/dev/null
}
# Bomber > Player One > Create in WINDOW, then the dialog: Tab to the teams, Space, Return.
create_player_one() {
  focus "$1"
  xdotool key alt+b; sleep 0.3; xdotool key p; sleep 0.3; xdotool key c
  local dialog
  dialog=$(wait_window "Create player" 10)
  focus "$dialog"
  [ -n "${2:-}" ] && xdotool type --delay 30 "$2"
  xdotool key Tab space Return
  sleep 0.5
}
count_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
