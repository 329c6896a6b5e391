// "Test play": the edited map in the game window, as "Load map" would load it, with computer
// players if asked for.
#pragma once

#include <string>

namespace detonia {

class MainWindow;

inline constexpr int MaxTestPlayComputerPlayers = 8;

// Shows the window, loads the map file into it and adds `computerPlayers` computer players
// (Normal Bombers, each on the team with the fewest players) in place of those it had.
// Empty on success, else why not; a map that does not load shows its error in the window.
std::string TestPlayMap(MainWindow& game, const std::string& mapFile, int computerPlayers);

}  // namespace detonia
