// Team scores, the score panel texts, the round's end and game over.
#pragma once

#include <string>

#include "game/game_hooks.h"

namespace detonia {

struct GameState;

// Recounts Place, refreshes the panel; on the host also sends MsgScores and tests the limit.
void UpdateScores(GameState& state, GameHooks& hooks);

std::string PadNumber(const std::string& text);
std::string TeamName(int team);

}  // namespace detonia
