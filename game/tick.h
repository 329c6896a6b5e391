// The 30 ms tick.
#pragma once

#include "game/records.h"

namespace detonia {

struct GameState;
class GameHooks;

// One tick: counters, bomb step, growth, timed bonuses, input, players, round end, the
// network step of the machine's role and the frame. Returns false when an error (a map that
// cannot be read again at the end of a round) ended the tick early. `keys` are what the local
// players hold.
bool DXTimer1Timer(GameState& state, GameHooks& hooks, const LocalKeys& keys);

// The host's position diff: one MsgPlayerMoves with every slot whose X, Y or frame changed.
void SendPlayerMoves(GameState& state, GameHooks& hooks);
// The client's input step: one MsgInput to the host when either word changed.
void SendClientInput(GameState& state, GameHooks& hooks, const LocalKeys& keys);

}  // namespace detonia
