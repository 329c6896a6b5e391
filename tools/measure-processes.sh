#!/usr/bin/env bash
# The figures of whole processes in docs/performance.md: the window's start-up time to its
# first appearance, and CPU over 10 s and peak memory (VmHWM) of
#   - the window on its title screen, and with a map but nothing moving;
#   - the window joined to a dedicated server whose two computer players walk and bomb;
#   - the window joined to a server with eight computer players (an 8-player game);
#   - the dedicated server with nobody (its ticks alone), and with six computer players of its own;
#   - the dedicated server with six headless clients, each bringing one computer player.
# Needs a release build, Xvfb and xdotool. Every process is a fresh one; each runs 3 s before
# it is measured. With another build's program (an older commit's, say), the windows joined to
# a server are measured side by side with it, so both see the same load.
#
#   tools/measure-processes.sh [OTHER-DETONIA]
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
other=${1:-}
[[ -z $other || ( $other == /* && -x $other ) ]] || { echo "$other: give the other program's absolute path" >&2; exit 2; }
game=$repo/build/release/ui/detonia
[[ -x $game ]] || { echo "$game is missing: build build/release first" >&2; exit 2; }
port=${DETONIA_MEASURE_PORT:-24791}
work=$(mktemp -d)
pids=()
stop_all() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  pids=()
}

peak() { awk '/^VmHWM/ {print $2 " kB"}' "/proc/$1/status"; }
# CPU time of all of a process's threads over 10 s of wall time (the scheduler's nanoseconds,
# finer than the 10 ms steps of utime and stime), as a share of one core; for the window also
# the part of SDL's sound mixing thread, which wakes for every sound buffer whether or not a
# cue plays.
cpu_ns() {  # pid [thread name prefix]
  local task total=0
  for task in /proc/"$1"/task/*; do
    [[ -z ${2:-} || $(cat "$task/comm" 2>/dev/null) == "$2"* ]] || continue
    total=$(( total + $(awk '{print $1}' "$task/schedstat" 2>/dev/null || echo 0) ))
  done
  echo $total
}
# What, then one or more LABEL PID pairs, all measured over the same 10 s.
report() {
  local what=$1 labels=() ids=() all1=() sound1=() i all sound
  shift
  while (( $# >= 2 )); do labels+=("$1"); ids+=("$2"); shift 2; done
  for i in "${!ids[@]}"; do all1[i]=$(cpu_ns "${ids[i]}"); sound1[i]=$(cpu_ns "${ids[i]}" SDLAudio); done
  sleep 10
  for i in "${!ids[@]}"; do
    all=$(( $(cpu_ns "${ids[i]}") - all1[i] )); sound=$(( $(cpu_ns "${ids[i]}" SDLAudio) - sound1[i] ))
    awk -v what="$what${labels[i]:+ (${labels[i]})}" -v all=$all -v sound=$sound -v peak="$(peak "${ids[i]}")" 'BEGIN {
      printf "%s: CPU %.3f s in 10 s (%.2f %% of a core", what, all / 1e9, all / 1e8
      if (sound > 0) printf "; the sound thread %.2f %%", sound / 1e8
      printf "); peak memory %s\n", peak }'
  done
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'stop_all; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
chmod 700 "$work"
cd "$work"

window() {  # [PROGRAM] arguments of the window; sets $window once it is shown
  local program=$game shown
  [[ ${1:-} == /* ]] && { program=$1; shift; }
  "$program" "$@" >/dev/null 2>&1 &
  window=$!
  pids+=($window)
  shown=$(xdotool search --onlyvisible --name '^Detonia$' 2>/dev/null | wc -l)
  for _ in $(seq 1500); do
    (( $(xdotool search --onlyvisible --name '^Detonia$' 2>/dev/null | wc -l) > shown )) && return
    sleep 0.02
  done
  echo "no window" >&2
  exit 1
}
# The window joined to the server; with another build's program given, that one too, side by
# side under the same load.
joined() {  # what
  window --join "127.0.0.1:$port" --name watcher
  local mine=$window
  if [[ -n $other ]]; then
    window "$other" --join "127.0.0.1:$port" --name other
    sleep 3
    report "$1" "this build" $mine "$other" $window
  else
    sleep 3
    report "$1" "" $mine
  fi
}
server() {  # LINEUP (may be empty); sets $server
  local bots=()
  [[ -n $1 ]] && bots=(--bots "$1")
  "$game" --server --map "$repo/maps/keeps.dtm" --port "$port" --kills-limit 100000 "${bots[@]}" >/dev/null 2>&1 &
  server=$!
  pids+=($server)
  sleep 1
}
six=red:bomber:normal,blue:engineer:normal,yellow:bomber:normal,green:engineer:normal,red:engineer:hard,blue:bomber:hard
eight=$six,yellow:engineer:hard,green:bomber:hard

started=$(date +%s%N)
window
shown=$(date +%s%N)
echo "window: start-up to the first appearance $(( (shown - started) / 1000000 )) ms"
sleep 3
report "window on the title screen" "" $window
stop_all

window --map "$repo/maps/arena.dtm"
sleep 3
report "window with a map, nothing moving" "" $window
stop_all

server red:bomber:normal,blue:bomber:normal
joined "window joined to a server, two computer players walking and bombing"
stop_all

server "$eight"
joined "window joined to a server, eight computer players"
stop_all

# What ticking alone costs: the server's tick with nobody there is next to nothing, so this is
# mostly the machine's price of waking a process 33 times a second.
server ""
sleep 2
report "server with nobody, ticking alone" "" $server
stop_all

server "$six"
sleep 2
report "server with six computer players" "" $server
stop_all

server ""
IFS=, read -r -a lineup <<<"$six"
for n in 0 1 2 3 4 5; do
  "$game" --join "127.0.0.1:$port" --name "c$n" --headless --bots "${lineup[$n]}" >/dev/null 2>&1 &
  pids+=($!)
done
sleep 3
report "server with six headless clients, one computer player each" "" $server
stop_all
