/*
 * Puts a map file into a running game window and fills it with computer players; the order of the
 * steps matters, because showing the window starts its game.
 */
#include "ui/editor/map_editor_test_play.h"

#include <algorithm>

#include "game/computer_players.h"
#include "game/round.h"
#include "ui/main_window.h"

namespace detonia {

std::string TestPlayMap(MainWindow& game, const std::string& mapFile, int computerPlayers) {
  // The window starts its game when first shown; a map loaded before would be forgotten.
  game.show();
  game.raise();
  game.activateWindow();
  GameState& state = game.State();
  if (!state.HostRole) return "The game window is a client in a session: only the host loads maps.";
  RemoveComputerPlayers(state, game.Loop());
  if (!LoadMapCommand(state, game.Loop(), mapFile)) return {};
  // The team is proposed anew on each pass, since the player just added changes the head counts.
  // Running out of room ends the loop early and still counts as success.
  for (int i = 0; i < std::clamp(computerPlayers, 0, MaxTestPlayComputerPlayers); ++i) {
    const int team = ProposeBotTeam(state);
    if (team == 0 || !AddComputerPlayer(state, game.Loop(), ProposeBotName(state, team), team, ClassBomber, BotLevel::Normal))
      break;
  }
  return {};
}

}  // namespace detonia
