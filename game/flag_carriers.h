// The flag carrier table's changes, below the players, the bombs and the actions that all
// make them.
#pragma once

namespace detonia {

struct GameState;
class GameHooks;

// Sends the whole carrier table to the clients.
void SendFlagCarriers(GameState& state, GameHooks& hooks);

// Team's flag back at its base; on the host the clients get the whole carrier table.
void DropFlag(GameState& state, GameHooks& hooks, int team);

}  // namespace detonia
