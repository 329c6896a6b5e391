#!/usr/bin/env bash
# End to end over the network, all on one machine under Xvfb:
#  1. Two windows play a round together through the real dialogs: one hosts with
#     "Start multyplayer" > "New game", the other joins with "Join game"; the host sets a kills
#     limit of 1 in "Server ..."; both create a player; the client's player stands on its own
#     bomb, and both windows show "Game over".
#  2. A dedicated server with a password serves two windows started with --join and the
#     password from a --password-file: they chat, play to "Game over", and a client killed
#     with SIGKILL loses its player while the server plays on.
# Usage: network_play.sh DETONIA_BINARY MAP_FILE
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
binary=$(realpath "$1")
map=$(realpath "$2")
start_display

free_port() { echo $(( 20000 + (RANDOM * 7 + $$) % 40000 )); }
# A new visible window with this title that is not one of the ids given.
new_window() {
  local title=$1; shift
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
      case " $* " in *" $id "*) ;; *) echo "$id"; return ;; esac
    done
    sleep 0.2
  done
  fail "no new window \"$title\""
}
width_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'; }
# Conditions for wait_for, evaluated afresh on every try.
same_width() { [ "$(width_of "$1")" = "$(width_of "$2")" ]; }
wider_than() { [ "$(width_of "$1")" -gt "$2" ]; }
grows() { [ "$(grep -c "$1" "$2")" -gt "$3" ]; }
session_dialog="Detonia multiplayer settings"
open_session_dialog() {
  menu "$1" m s
  wait_window "$session_dialog" 20
}
# in_round WINDOW: player one of the window, just created on Red's base (2,2) of the Arena, walks
# right to the crate (which it can only once wholly there), then stands on its own bomb. Space is
# held until the bomb shows: a client's input goes to the host once a tick as a word of the keys
# then held, and the host acts on the last word it has, so a tap may pass unseen.
in_round() {
  hold_until Right arrived "empty_$1" 4 2 3 2 || fail "player one of $1 did not walk"
  cp "$work/now.png" "$work/arrived_$1.png"
  hold_until space fresh_cell_changed_since "arrived_$1" 4 2 || fail "player one of $1 laid no bomb"
}

# --- 1. Host and client windows, through the dialogs --------------------------------------
port=$(free_port)
mkdir "$work/host" "$work/client"
(cd "$work/host" && exec "$binary" --map "$map" >"$work/host.log" 2>&1) &
pids+=($!)
host=$(new_window Detonia)
(cd "$work/client" && exec "$binary" >"$work/client.log" 2>&1) &
pids+=($!)
client=$(new_window Detonia "$host")

dialog=$(open_session_dialog "$host")
type_into "$dialog" 237 45 Hana
type_into "$dialog" 316 83 "$port"
xdotool key Return
wait_for 20 no_window "$session_dialog" || fail "the host's session dialog stayed open"

dialog=$(open_session_dialog "$client")
click "$dialog" 187 18
type_into "$dialog" 237 45 Carl
type_into "$dialog" 184 155 127.0.0.1
type_into "$dialog" 316 155 "$port"
xdotool key Return
# The client shows the host's area: its window grows from the title picture to the Arena.
wait_for 30 same_width "$client" "$host" || fail "the client did not get the host's area"
echo "joined through the dialogs"

menu "$host" m r
server_dialog=$(wait_window "Server options" 20)
type_into "$server_dialog" 250 234 1
xdotool key Return
wait_for 20 no_window "Server options" || fail "the Server options dialog stayed open"

view_of "$client" 11
window_shot empty_client
create_player_one "$host"
create_player_one "$client"
shot round
in_round client
wait_for 30 has_windows "Game over" 2 || fail "\"Game over\" did not open on both windows"
shot game_over
echo "game over on both windows"
for id in $(xdotool search --onlyvisible --name '^Game over$'); do focus "$id"; xdotool key Return; done
kill "${pids[-1]}" "${pids[-2]}" 2>/dev/null
wait "${pids[-1]}" "${pids[-2]}" 2>/dev/null

# --- 2. Dedicated server and two --join windows --------------------------------------------
port=$(free_port)
mkdir "$work/a" "$work/b"
printf 'open sesame\n' >"$work/password"
"$binary" --server --map "$map" --port "$port" --kills-limit 1 --password-file "$work/password" \
  --trace "$work/server.trace" >"$work/server.log" 2>&1 &
server=$!
pids+=($server)
wait_for 30 grep -q "on port $port" "$work/server.log" || fail "the server did not start"
(cd "$work/a" && exec "$binary" --join "127.0.0.1:$port" --name Alice --password-file "$work/password" >"$work/alice.log" 2>&1) &
pids+=($!)
known=$(xdotool search --onlyvisible --name '^Detonia$' | tr '\n' ' ')
alice=$(new_window Detonia $known)
(cd "$work/b" && exec "$binary" --join "127.0.0.1:$port" --name Bob --password-file "$work/password" >"$work/bob.log" 2>&1) &
bob_pid=$!
pids+=($bob_pid)
bob=$(new_window Detonia $known "$alice")
wait_for 30 wider_than "$alice" 300 && wait_for 30 wider_than "$bob" 300 || fail "the --join windows got no area"
echo "both windows joined the server"

# Chat: Bob's chat window shows the line Alice types.
menu "$bob" m e
bob_chat=$(new_window "Echo of the Da-Boom")
menu "$alice" m e
alice_chat=$(new_window "Echo of the Da-Boom" "$bob_chat")
geometry=$(xdotool getwindowgeometry "$bob_chat")
steady_shot chat_before
click "$alice_chat" 200 316
xdotool type --delay 30 "hello from Alice"
xdotool key Return
wait_for 20 grep -q "Alice says: hello from Alice" "$work/server.log" || fail "the server did not get the chat line"
x=$(echo "$geometry" | sed -n 's/.*Position: \([0-9]*\),.*/\1/p')
y=$(echo "$geometry" | sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p')
convert "$work/chat_before.png" -crop "370x347+$x+$y" +repage "$work/bob_chat_before.png"
bob_chat_shows_it() {
  shot chat_after
  convert "$work/chat_after.png" -crop "370x347+$x+$y" +repage "$work/bob_chat_after.png"
  box=$(changed_box bob_chat_before bob_chat_after)
  [ -n "$box" ] && [ "${box%%x*}" -gt 20 ]
}
wait_for 20 bob_chat_shows_it || fail "Bob's chat window did not show Alice's line"
echo "Bob's chat changed: $box"

view_of "$alice" 11
window_shot empty_alice
create_player_one "$alice"
create_player_one "$bob"
view_of "$alice" 11
in_round alice
wait_for 30 has_windows "Game over" 2 || fail "\"Game over\" did not open on both --join windows"
echo "game over on both --join windows"

# Bob plays on into the next round ("Play on in the next round" is on unless switched off): his
# window asks for his player again once the "Game over" it shows is closed. Then his program is
# killed outright: the server notices and plays on.
bob_created='MsgPlayerCreated .* 03 42 6f 62 '  # the name "Bob"
created_before=$(grep -c "$bob_created" "$work/server.trace")
for id in $(xdotool search --onlyvisible --name '^Game over$'); do focus "$id"; xdotool key Return; done
wait_for 30 grows "$bob_created" "$work/server.trace" "$created_before" || fail "Bob's player did not come back"
removed_before=$(grep -c MsgPlayerRemoved "$work/server.trace")
kill -9 "$bob_pid"
wait_for 30 grows MsgPlayerRemoved "$work/server.trace" "$removed_before" || fail "the server kept the killed client's player"
kill -0 "$server" || fail "the server stopped"
echo "the killed client's player is gone; the server plays on"
kill -TERM "$server"
wait "$server"
status=$?
[ "$status" -eq 0 ] || fail "the server ended with status $status"
grep -q "stopped" "$work/server.log" || fail "the server did not close its session"
echo "PASS"
