// Sending a message from the game: the typed record goes to its outside world, which encodes it.
#pragma once

#include <algorithm>

#include "game/game_hooks.h"
#include "game/game_state.h"
#include "game/message_records.h"

namespace detonia {

// The whole team score table, teams 1 to 4.
inline MsgScores ScoresMessage(const GameState& state) {
  MsgScores message;
  std::copy(state.Scores.begin() + 1, state.Scores.end(), message.Teams.begin());
  return message;
}

inline void SendTo(GameHooks& hooks, const Recipient& recipient, const Message& message) {
  hooks.SendMessage(recipient, message);
}
inline void SendToAll(GameState&, GameHooks& hooks, const Message& message) {
  SendTo(hooks, Recipient{RecipientKind::All, 0}, message);
}
inline void SendToHost(GameState& state, GameHooks& hooks, const Message& message) {
  SendTo(hooks, Recipient{RecipientKind::Host, state.HostId}, message);
}

}  // namespace detonia
