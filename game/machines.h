// What the session does to the host's game: a machine joins (it is sent the game as it
// stands), asks for a player, gives its players' words, leaves; the session opens and closes.
// The one path for all of it, live from the session and in a replay of a recorded game. And
// the other way: what the host's messages do to a client's game.
#pragma once

#include <cstdint>
#include <string>

#include "game/message_records.h"

namespace detonia {

struct GameState;
class GameHooks;

struct MachineEvent {
  enum class Kind : uint8_t { SessionOpens, Joins, Requests, Input, Leaves, SessionCloses };
  Kind What = Kind::Joins;
  int32_t Machine = 0;     // its session id (Joins, Requests, Input, Leaves)
  std::string Name;        // Joins: its session name, for whoever reads a recording
  MsgJoinRequest Request;  // Requests
  MsgInput Input;          // Input
};

inline MachineEvent MachineEventOf(MachineEvent::Kind what, int32_t machine = 0) {
  MachineEvent event;
  event.What = what;
  event.Machine = machine;
  return event;
}

// Applies it on the host; "" or why it was refused (nothing changed then).
std::string ApplyMachineEvent(GameState& state, GameHooks& hooks, const MachineEvent& event);

// Everything a newcomer needs, to that machine: settings, area, players, bombs, scores, then
// the flag carriers and every player's position and frame, so it sees the game as it stands.
void SendJoinSync(GameState& state, GameHooks& hooks, int32_t newcomer);

// The host ends its session: the players other machines drove are removed (the clients hear
// of it while the session is still open) and the machines' slot maps are cleared, so no slot
// outlives the session that gave it. Local players stay.
void RemoveMachinesPlayers(GameState& state, GameHooks& hooks);

// On a client: one message from its host (`hostId`, the host's session id), checked by its
// reader, applied to the mirrored tables through their own routines, this machine's computer
// players told what concerns them. Chat and the host's own types change nothing here.
void ApplyHostMessage(GameState& state, GameHooks& hooks, const Message& message, int32_t hostId);

}  // namespace detonia
