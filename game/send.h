// Sending a message from the game: encoded once, handed to the session through the hooks.
#pragma once

#include <algorithm>

#include "game/game_hooks.h"
#include "game/game_state.h"
#include "net/messages.h"

namespace detonia {

// The whole team score table, teams 1 to 4.
inline MsgScores ScoresMessage(const GameState& state) {
  MsgScores message;
  std::copy(state.Scores.begin() + 1, state.Scores.end(), message.Teams.begin());
  return message;
}

inline void SendTo(GameHooks& hooks, const Recipient& recipient, const Message& message) {
  const MessageBytes bytes = EncodeMessage(message);
  hooks.SendMessage(recipient, bytes.View());
}
inline void SendToAll(GameState&, GameHooks& hooks, const Message& message) {
  SendTo(hooks, Recipient{RecipientKind::All, 0}, message);
}
inline void SendToHost(GameState& state, GameHooks& hooks, const Message& message) {
  SendTo(hooks, Recipient{RecipientKind::Host, state.HostId}, message);
}

}  // namespace detonia
