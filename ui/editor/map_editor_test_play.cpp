#include "ui/editor/map_editor_test_play.h"

#include <algorithm>

#include "game/computer_players.h"
#include "host/host_loop.h"
#include "ui/main_window.h"

namespace detonia {

std::string TestPlayMap(MainWindow& game, const std::string& mapFile, int computerPlayers) {
  // The window starts its game when first shown; a map loaded before would be forgotten.
  game.show();
  game.raise();
  game.activateWindow();
  GameState& state = game.State();
  if (!state.HostRole) return "The game window is a client in a session: only the host loads maps.";
  // Through the loop's commands, as the menus go, so the round's recording has them.
  HostLoop& loop = game.Loop();
  loop.RemoveBots();
  if (!loop.LoadMap(mapFile)) return {};
  for (int i = 0; i < std::clamp(computerPlayers, 0, MaxTestPlayComputerPlayers); ++i) {
    const int team = ProposeBotTeam(state);
    if (team == 0 || !loop.AddBot(ProposeBotName(state, team), team, ClassBomber, BotLevel::Normal)) break;
  }
  return {};
}

}  // namespace detonia
