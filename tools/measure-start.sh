#!/usr/bin/env bash
# The window's start-up: from exec to the first appearance of its window (mapped and viewable,
# as xdotool sees it), and the CPU time all of its threads, and its main thread alone, took
# until then. With a second
# program (another build's, say) both are started in turn, A B A B ..., under the same load, and
# each one's median is printed.
#
#   tools/measure-start.sh [-n RUNS] [-- ARGUMENT...] PROGRAM [OTHER-PROGRAM]
#
# RUNS (default 5) counted starts of each, after one start of each that is not counted. Every
# start runs in a fresh folder (no keys or options file), on an Xvfb display of its own, with
# SDL's dummy sound driver; the window is closed as soon as it has been seen. Arguments after
# "--" go to every start (such as --map arena).
set -uo pipefail
runs=5
arguments=()
while (( $# > 0 )); do
  case $1 in
    -n) runs=$2; shift 2 ;;
    --) shift; while (( $# > 0 )) && [[ $1 == --* ]]; do arguments+=("$1" "$2"); shift 2; done ;;
    *) break ;;
  esac
done
(( $# >= 1 && $# <= 2 )) || { sed -n '2,12p' "$0" >&2; exit 2; }
programs=("$@")
for p in "${programs[@]}"; do [[ -x $p ]] || { echo "$p is not a program" >&2; exit 2; }; done

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
child=
trap '[[ -n $child ]] && kill $child 2>/dev/null; kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb

# The CPU time of all of a process's threads so far, in nanoseconds.
cpu_ns() {
  local total=0 ns task
  for task in /proc/"$1"/task/*; do
    ns=
    read -r ns _ 2>/dev/null <"$task/schedstat"
    total=$(( total + ${ns:-0} ))
  done
  echo $total
}

# One start: prints "WALL_MS CPU_MS MAIN_THREAD_CPU_MS".
start_once() {
  local program=$1 folder began shown cpu
  folder=$(mktemp -d -p "$work")
  chmod 700 "$folder"
  began=$(date +%s%N)
  (cd "$folder" && XDG_RUNTIME_DIR=$folder exec "$program" "${arguments[@]}" >/dev/null 2>&1) &
  child=$!
  # As often as xdotool can look: each look costs a few milliseconds, the resolution here.
  for _ in $(seq 5000); do
    kill -0 "$child" 2>/dev/null || break  # it ended without a window
    if xdotool search --onlyvisible --name '^Detonia$' >/dev/null 2>&1; then
      shown=$(date +%s%N)
      cpu=$(cpu_ns "$child")
      read -r main _ 2>/dev/null <"/proc/$child/schedstat"
      break
    fi
  done
  kill "$child" 2>/dev/null
  wait "$child" 2>/dev/null
  local status=$?
  child=
  [[ -n ${shown:-} ]] || { echo "no window from $program (it ended with status $status)" >&2; exit 1; }
  echo "$(( (shown - began) / 1000000 )) $(( cpu / 1000000 )) $(( ${main:-0} / 1000000 ))"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for p in "${programs[@]}"; do start_once "$p" >/dev/null; done  # not counted: the disk cache warms
declare -A walls cpus mains
for run in $(seq "$runs"); do
  for i in "${!programs[@]}"; do
    read -r wall cpu main < <(start_once "${programs[i]}")
    echo "run $run, ${programs[i]}: window after $wall ms, CPU $cpu ms (main thread $main ms)"
    walls[$i]+="$wall "
    cpus[$i]+="$cpu "
    mains[$i]+="$main "
  done
done
for i in "${!programs[@]}"; do
  wall=$(tr ' ' '\n' <<<"${walls[$i]}" | grep . | median)
  cpu=$(tr ' ' '\n' <<<"${cpus[$i]}" | grep . | median)
  main=$(tr ' ' '\n' <<<"${mains[$i]}" | grep . | median)
  echo "median of $runs, ${programs[i]}: window after $wall ms, CPU $cpu ms until then (main thread $main ms)"
done
