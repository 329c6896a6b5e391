// Sending a message from the game: encoded once, handed to the session through the hooks.
#pragma once

#include "game/game_hooks.h"
#include "game/game_state.h"
#include "net/messages.h"

namespace detonia {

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
