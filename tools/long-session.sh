#!/usr/bin/env bash
# A long session on loopback: the dedicated server with a computer player and seven headless
# clients with one each, three of them leaving and joining again all along. At the end every
# client that stayed must hold the server's tables (detonia-state-compare), must have seen
# every round end that the server sent, and no process may have grown.
#
#   tools/long-session.sh [MINUTES]      (default 10; needs a release build)
#
# Leaves its files in a folder under /tmp and prints the figures; exit status 0 when all holds.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
[[ $minutes =~ ^[0-9]+$ && $minutes -ge 1 ]] || { echo "usage: $0 [MINUTES]" >&2; exit 2; }
game=$repo/build/release/ui/detonia
compare=$repo/build/release/tools/state-compare/detonia-state-compare
for program in "$game" "$compare"; do
  [[ -x $program ]] || { echo "$program is missing: build build/release first" >&2; exit 2; }
done
port=${DETONIA_LONG_PORT:-24790}
dir=$(mktemp -d /tmp/detonia-long.XXXXXX)
echo "files in $dir"

"$game" --server --map "$repo/maps/warehouse.dtm" --port "$port" --type "Death match" --kills-limit 1 --seed 1 \
  --bots red:bomber:hard --state "$dir/server.state" --trace "$dir/server.trace" --full-area \
  >"$dir/server.out" 2>&1 &
server=$!
sleep 1

teams=(blue yellow green red blue yellow green)
classes=(engineer bomber engineer bomber engineer bomber engineer)
declare -A pid incarnation
start_client() {  # client number 1..7
  local n=$1
  incarnation[$n]=$(( ${incarnation[$n]:-0} + 1 ))
  local name=c$n-${incarnation[$n]}
  "$game" --join "127.0.0.1:$port" --name "$name" --headless --bots "${teams[$n-1]}:${classes[$n-1]}:hard" \
    --state "$dir/$name.state" --trace "$dir/$name.trace" --full-area >"$dir/$name.out" 2>&1 &
  pid[$n]=$!
}
memory() {  # pid: peak and current resident size in kB
  awk '/^VmHWM|^VmRSS/ {printf "%s %s ", $1, $2}' "/proc/$1/status" 2>/dev/null
}
peak() { awk '/^VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

for n in 1 2 3 4 5 6 7; do start_client "$n"; sleep 0.3; done
sleep 20
server_start=$(peak $server); client_start=$(peak "${pid[1]}")
echo "after 20 s: server $(memory $server); client c1 $(memory "${pid[1]}")"

# Clients 5 to 7 take turns to leave and come back, one every 20 s.
end=$(( $(date +%s) + minutes * 60 - 20 ))
turn=0
while (( $(date +%s) < end )); do
  sleep 20
  n=$(( 5 + turn % 3 )); turn=$(( turn + 1 ))
  kill -TERM "${pid[$n]}"; wait "${pid[$n]}"
  start_client "$n"
done
sleep 5
server_end=$(peak $server); client_end=$(peak "${pid[1]}")
echo "at the end: server $(memory $server); client c1 $(memory "${pid[1]}")"

kill -TERM $server
wait $server; server_status=$?
failed=0
for n in 1 2 3 4 5 6 7; do
  wait "${pid[$n]}" || { echo "client $n ended with status $?"; failed=1; }
done
(( server_status == 0 )) || { echo "the server ended with status $server_status"; failed=1; }

finals=()
for n in 1 2 3 4 5 6 7; do finals+=("$dir/c$n-${incarnation[$n]}.state"); done
"$compare" "$dir/server.state" "${finals[@]}" || { echo "a client's tables differ from the server's"; failed=1; }

rounds=$(grep -c '^[0-9]* all MsgGameOver ' "$dir/server.trace")
echo "rounds ended: $rounds; joins after the start: $turn"
(( rounds > 0 )) || { echo "no round ended"; failed=1; }
for n in 1 2 3 4; do
  seen=$(grep -c '^[0-9]* 1 MsgGameOver ' "$dir/c$n-1.trace")
  (( seen == rounds )) || { echo "c$n-1 saw $seen round ends of $rounds"; failed=1; }
done
# Peak memory may settle in the first minutes; past that, more than a quarter more is growth.
for pair in "server $server_start $server_end" "c1 $client_start $client_end"; do
  read -r who before after <<<"$pair"
  (( after <= before + before / 4 )) || { echo "$who grew from $before kB to $after kB"; failed=1; }
done
(( failed == 0 )) && echo "long session: all agreed" || echo "long session: FAILED"
exit $failed
