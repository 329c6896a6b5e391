#!/usr/bin/env bash
# The figures of whole processes in docs/performance.md: the window's start-up time to its
# first appearance, peak memory (VmHWM) and CPU over 10 s of the window on its title screen
# and of the dedicated server with six computer players. Needs a release build, Xvfb, xdotool.
#
#   tools/measure-processes.sh
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
game=$repo/build/release/ui/detonia
[[ -x $game ]] || { echo "$game is missing: build build/release first" >&2; exit 2; }
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT

peak() { awk '/^VmHWM/ {print $2 " kB"}' "/proc/$1/status"; }
# CPU seconds (user + system) of a process over 10 s of wall time, as a share of one core.
cpu10() {
  local tick before after
  tick=$(getconf CLK_TCK)
  before=$(awk '{print $14 + $15}' "/proc/$1/stat")
  sleep 10
  after=$(awk '{print $14 + $15}' "/proc/$1/stat")
  awk -v d=$((after - before)) -v t="$tick" 'BEGIN {printf "%.2f s in 10 s (%.1f %% of a core)\n", d / t, d / t * 10}'
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
chmod 700 "$work"

cd "$work"
started=$(date +%s%N)
"$game" --map "$repo/maps/arena.dtm" >/dev/null 2>&1 &
window=$!
pids+=($window)
timeout 30 xdotool search --sync --onlyvisible --name '^Detonia$' >/dev/null || { echo "no window" >&2; exit 1; }
shown=$(date +%s%N)
echo "window: start-up to the first appearance $(( (shown - started) / 1000000 )) ms"
sleep 2
echo "window: CPU on the title screen, nothing moving: $(cpu10 $window)"
echo "window: peak memory $(peak $window)"

port=${DETONIA_MEASURE_PORT:-24791}
"$game" --server --map "$repo/maps/keeps.dtm" --port "$port" --kills-limit 100000 \
  --bots red:bomber:normal,blue:engineer:normal,yellow:bomber:normal,green:engineer:normal,red:engineer:hard,blue:bomber:hard \
  >/dev/null 2>&1 &
server=$!
pids+=($server)
sleep 3
echo "server with six computer players: CPU $(cpu10 $server)"
echo "server with six computer players: peak memory $(peak $server)"
