#include "game/play_on.h"

#include "game/area_map.h"
#include "game/game_state.h"

namespace detonia {
namespace {

// A client's computer player stands in for a local player and asks for itself.
bool PlayedByComputer(const GameState& state, int local) {
  for (const ComputerPlayer& bot : state.Bots)
    if (bot.InUse && bot.LocalPlayer == local) return true;
  return false;
}

}  // namespace

void NoteReturningPlayers(GameState& state) {
  state.Returning = {};
  if (!state.PlayOn) return;
  for (int local = 1; local <= LocalPlayerCount; ++local) {
    const int slot = state.LocalSlot[local];
    if (slot < 1 || slot > PlayerSlotCount || state.LeaveRequest[local] || PlayedByComputer(state, local)) continue;
    const PlayerSlot& player = state.Players[slot];
    if (!player.InUse) continue;
    state.Returning[local] = {true, player.Name, player.Team, player.Class};
  }
}

std::vector<ReturningPlayer> TakeReturningPlayers(GameState& state) {
  std::vector<ReturningPlayer> players;
  for (int local = 1; local <= LocalPlayerCount; ++local) {
    const GameState::LocalPlayerNote& noted = state.Returning[local];
    // The map file may have changed between the rounds.
    if (noted.Set && state.CreateEnabled[local] && TeamInArea(state.Area, noted.Team))
      players.push_back({local, noted.Name.Text(), noted.Team, noted.Class});
  }
  state.Returning = {};
  return players;
}

}  // namespace detonia
