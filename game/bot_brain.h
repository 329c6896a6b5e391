// The thinking of one computer player: from the game state its machine holds to the input
// word a person at the keyboard could have given. Nothing here changes the game.
#pragma once

#include <cstdint>

#include "game/random.h"

namespace detonia {

struct GameState;

enum class BotLevel : uint8_t { Random = 0, Easy = 1, Normal = 2, Hard = 3 };

// What a computer player remembers between ticks: plain values only, so it sits in a fixed
// table of the game state and copies with it.
struct BotMind {
  uint16_t Held = 0;     // the word it gives now
  uint16_t Ticks = 0;    // how long it has given it
};

// One tick of thinking for the player in `slot`: its input word (never the Leave bit). Its own
// generator keeps the game's draws in their order.
uint16_t ThinkBot(const GameState& state, int slot, BotLevel level, BotMind& mind, Random& random);

}  // namespace detonia
