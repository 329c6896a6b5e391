// The state report: a machine's game tables as text, the same from the headless runner, the
// dedicated server and a headless client, so that two of them can be compared line by line.
#pragma once

#include <string>

#include "game/game_state.h"

namespace detonia {

// Teams, players, bombs and flags, then the area: with `lastLoaded`, every cell that differs
// from it; without, every non-zero cell. Ends with the number of "Game over" rankings shown.
std::string FormatStateReport(const GameState& state, const AreaMap* lastLoaded, int gamesOver);

// A name in double quotes, with `"` and `\` escaped.
std::string QuoteName(std::string_view name);

}  // namespace detonia
