// "Play on in the next round": the local players of a round that ends come back for the next
// one as their people would create them again, through the same command as "Create".
#pragma once

#include <string>
#include <vector>

namespace detonia {

struct GameState;

struct ReturningPlayer {
  int Player = 0;  // local player 1 or 2
  std::string Name;  // Latin-1, as the player table holds it
  int Team = 0;
  int PlayerClass = 0;
};

// At a game over, before the round's players go: remembers the local players that played it
// (not those leaving, not computer players) when the option is on.
void NoteReturningPlayers(GameState& state);

// The remembered players whose team the new area has, once its area is there; forgets them
// all. The caller creates each through its "Create" command.
std::vector<ReturningPlayer> TakeReturningPlayers(GameState& state);

}  // namespace detonia
