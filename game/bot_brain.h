// The thinking of one computer player: from the game state its machine holds to the input
// word a person at the keyboard could have given. Nothing here changes the game.
#pragma once

#include <cstdint>

#include "game/bot_mind.h"
#include "game/random.h"

namespace detonia {

struct GameState;

// One tick of thinking for the player in `slot`: its input word (never the Leave bit). Its own
// generator keeps the game's draws in their order.
uint16_t ThinkBot(const GameState& state, int slot, BotLevel level, BotMind& mind, Random& random);

}  // namespace detonia
