#include "game/scores.h"

#include "game/game_state.h"

namespace detonia {

void UpdateScores(GameState&, GameHooks&) {}

}  // namespace detonia
