#!/usr/bin/env bash
# The figures of whole processes in docs/performance.md: the window's start-up time to its
# first appearance, and CPU over 10 s and peak memory (VmHWM) of
#   - the window on its title screen, and with a map but nothing moving;
#   - the window joined to a dedicated server whose two computer players walk and bomb;
#   - the window joined to a server with eight computer players (an 8-player game);
#   - the dedicated server with nobody (its ticks alone), and with six computer players of its own;
#   - the dedicated server with six headless clients, each bringing one computer player.
# Needs a release build, Xvfb and xdotool. Every process is a fresh one; each runs 3 s before it
# is measured (a quiet window 4 s, so its sound device has closed). With another build's
# program (an older commit's, say), the windows joined to a server are measured side by side
# with it, so both see the same load.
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
# the part of SDL's sound mixing thread. Threads come and go (the sound device closes while all
# is quiet and opens for the next cue), so every thread is read every half second and counted
# from its first reading (0 for one born meanwhile) to its last; a thread that ends loses at
# most its last half second.
declare -A first_ns last_ns thread_name
sample() {  # pid... ; the first call of a measurement passes "start" first
  local start=0 pid task key ns
  [[ $1 == start ]] && { start=1; shift; }
  for pid in "$@"; do
    for task in /proc/"$pid"/task/*; do
      # Shell builtins only: a reading must not cost more than what it measures.
      ns=
      read -r ns _ 2>/dev/null <"$task/schedstat"
      [[ -n $ns ]] || continue
      key=$pid:${task##*/}
      if [[ -z ${first_ns[$key]:-} ]]; then
        first_ns[$key]=$(( start ? ns : 0 ))
        read -r thread_name[$key] 2>/dev/null <"$task/comm"
      fi
      last_ns[$key]=$ns
    done
  done
}
cpu_ns() {  # pid [thread name prefix]
  local key total=0
  for key in "${!last_ns[@]}"; do
    [[ $key == "$1":* ]] || continue
    [[ -z ${2:-} || ${thread_name[$key]} == "$2"* ]] || continue
    total=$(( total + last_ns[$key] - first_ns[$key] ))
  done
  echo $total
}
# What, then one or more LABEL PID pairs, all measured over the same 10 s.
report() {
  local what=$1 labels=() ids=() i all sound
  shift
  while (( $# >= 2 )); do labels+=("$1"); ids+=("$2"); shift 2; done
  first_ns=() last_ns=() thread_name=()
  local began=$(date +%s%N) wall
  sample start "${ids[@]}"
  for i in $(seq 20); do
    sleep 0.5
    sample "${ids[@]}"
  done
  wall=$(( $(date +%s%N) - began ))  # a little over 10 s: the readings take their time
  for i in "${!ids[@]}"; do
    all=$(cpu_ns "${ids[i]}"); sound=$(cpu_ns "${ids[i]}" SDLAudio)
    awk -v what="$what${labels[i]:+ (${labels[i]})}" -v all=$all -v sound=$sound -v wall=$wall -v peak="$(peak "${ids[i]}")" 'BEGIN {
      printf "%s: CPU %.3f s in %.1f s (%.2f %% of a core", what, all / 1e9, wall / 1e9, 100 * all / wall
      if (sound > 0) printf "; the sound thread %.2f %%", 100 * sound / wall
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
sleep 4  # the sound device, open from the start, has closed by then
report "window on the title screen" "" $window
stop_all

window --map "$repo/maps/arena.dtm"
sleep 4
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
