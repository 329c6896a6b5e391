// The game as it stands between two ticks, as bytes: everything the host's simulation reads
// from one tick to the next (generators, settings, counters, scores, players, bombs, flags,
// local players, the machines' slots, what the clients were last told, computer players and
// their generators and minds). A recording of a round that begins mid-game starts from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace detonia {

struct GameState;

std::vector<uint8_t> SaveRoundState(const GameState& state);

// Puts the saved game into `state` (what it does not hold stays); "" or why the bytes are not
// a saved game, every value checked against its range. On refusal `state` is unchanged.
std::string LoadRoundState(std::span<const uint8_t> bytes, GameState& state);

}  // namespace detonia
